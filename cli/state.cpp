#include "cli/commands.h"

namespace tb::cli {

int runState(const Args& args) { return notReady("state"); }

}  // namespace tb::cli
