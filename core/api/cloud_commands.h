// The settings file's JSON and the password forms for the page, registered
// beside the other areas' commands.
#pragma once
#include <vector>

namespace tb::api {

struct Command;
void addCloudCommands(std::vector<Command>& out);

}  // namespace tb::api
