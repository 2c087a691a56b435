// Company costs and profit across workspaces, registered with the engine's commands.
#pragma once
#include <vector>

namespace tb::api {

struct Command;
void addProfitCommands(std::vector<Command>& out);

}  // namespace tb::api
