// The team formats for the page: splitting and joining the content, the
// invitation code with the texts its key and proof are digests of, and the
// invitation link. The page wraps and seals with WebCrypto.
#pragma once
#include <vector>

namespace tb::api {

struct Command;
void addTeamCommands(std::vector<Command>& out);

}  // namespace tb::api
