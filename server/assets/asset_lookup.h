// The order in which a request path is matched to a file of the interface,
// so that every client-side route loads the application page.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tb::web {

inline constexpr const char* kApplicationPage = "/index.html";

// The path as is, then with ".html", then with "/index.html", then the
// application page. A trailing slash takes "index.html" without a second slash.
std::vector<std::string> lookupCandidates(const std::string& path);

// The first candidate for which `exists` holds; empty when not even the
// application page exists.
std::optional<std::string> lookupAsset(const std::string& path,
                                       const std::function<bool(const std::string&)>& exists);

}  // namespace tb::web
