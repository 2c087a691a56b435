/*
 * Turns a request path into an ordered list of file names and returns the first that the caller's
 * `exists` accepts.
 */
#include "server/assets/asset_lookup.h"

namespace tb::web {

std::vector<std::string> lookupCandidates(const std::string& path) {
  std::vector<std::string> out;
  bool folder = !path.empty() && path.back() == '/';
  if (!folder) {
    out.push_back(path);
    out.push_back(path + ".html");
    out.push_back(path + "/index.html");
  } else {
    out.push_back(path + "index.html");
  }
  // For "/" the folder branch has already added this same name, so the list holds it twice.
  out.push_back(kApplicationPage);
  return out;
}

std::optional<std::string> lookupAsset(const std::string& path,
                                       const std::function<bool(const std::string&)>& exists) {
  for (const auto& candidate : lookupCandidates(path))
    if (exists(candidate)) return candidate;
  return std::nullopt;
}

}  // namespace tb::web
