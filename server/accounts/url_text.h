// Building addresses: percent-encoding of query values and form bodies, and
// splitting an absolute http(s) address into what the HTTP client takes.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tb::accounts {

using Fields = std::vector<std::pair<std::string, std::string>>;

// Everything but unreserved characters is escaped (RFC 3986).
std::string percentEncode(std::string_view text);
// "a=1&b=x%20y"
std::string encodeFields(const Fields& fields);
// `address` with the fields added to its query (before any "#").
std::string withQuery(const std::string& address, const Fields& fields);

struct SplitUrl {
  std::string origin;  // "https://host:port"
  std::string host;
  std::string target;  // "/path?query", "/" when empty
  bool https = false;
};
// Only absolute http and https addresses without user information.
std::optional<SplitUrl> splitUrl(std::string_view address);
bool isLoopbackHost(std::string_view host);

}  // namespace tb::accounts
