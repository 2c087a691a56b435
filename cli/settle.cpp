#include "cli/commands.h"

namespace tb::cli {

int runSettle(const Args& args) { return notReady("settle"); }

}  // namespace tb::cli
