#include "cli/commands.h"

namespace tb::cli {

int runInspect(const Args& args) { return notReady("inspect"); }

}  // namespace tb::cli
