// The workspace store's operations and bundle for the page, which keeps the
// meta it is given back and stores its text unread.
#pragma once
#include <vector>

namespace tb::api {

struct Command;
void addWorkspaceCommands(std::vector<Command>& out);

}  // namespace tb::api
