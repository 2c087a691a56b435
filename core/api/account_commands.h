// The bank table and the account text's parts for the account fields,
// registered with the engine's commands.
#pragma once
#include <vector>

namespace tb::api {

struct Command;
void addAccountCommands(std::vector<Command>& out);

}  // namespace tb::api
