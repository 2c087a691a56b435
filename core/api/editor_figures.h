// Money figures the setting editors show beside their controls (per-source
// totals with the fee rule each falls under, line sums),
// registered with the engine's commands.
#pragma once
#include <vector>

namespace tb::api {

struct Command;
void addEditorFigureCommands(std::vector<Command>& out);

}  // namespace tb::api
