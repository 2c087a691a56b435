// The share link's formats for the page, which derives, seals and opens with
// WebCrypto: the code rule, the descriptor and its check, the proof label and
// the link address.
#pragma once
#include <vector>

namespace tb::api {

struct Command;
void addShareCommands(std::vector<Command>& out);

}  // namespace tb::api
