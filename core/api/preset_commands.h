// The platform presets as the platform and code editors show them,
// registered with the engine's commands.
#pragma once
#include <vector>

namespace tb::api {

struct Command;
void addPresetCommands(std::vector<Command>& out);

}  // namespace tb::api
