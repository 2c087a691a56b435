#include "cli/commands.h"

namespace tb::cli {

int runExport(const Args& args) { return notReady("export"); }

}  // namespace tb::cli
