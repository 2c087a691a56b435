#include "cli/commands.h"

namespace tb::cli {

int runCalendar(const Args& args) { return notReady("calendar"); }

}  // namespace tb::cli
