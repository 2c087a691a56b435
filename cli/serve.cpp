#include "cli/commands.h"

namespace tb::cli {

int runServe(const Args& args) { return notReady("serve"); }

}  // namespace tb::cli
