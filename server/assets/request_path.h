// Turns the path of an incoming request into the decoded path an asset is
// looked up by, refusing anything that could reach outside the interface.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace tb::web {

// "/a%20b?x=1" -> "/a b". Empty when the path is malformed or tries to climb:
// a ".." or "." segment (encoded or not), a backslash, a NUL, or a bad escape.
std::optional<std::string> normalizeRequestPath(std::string_view rawPath);

}  // namespace tb::web
