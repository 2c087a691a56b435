/*
 * Judges addresses by their text alone, without state: the interface's own origin stays in the
 * window, and an outside scheme passes to the system only after a link click. Other addresses are
 * refused, including those whose scheme cannot be read.
 */
#include "host/navigation_rules.h"

#include <algorithm>
#include <cctype>

namespace tb::host {
namespace {

std::string schemeOf(const std::string& url) {
  auto colon = url.find(':');
  if (colon == std::string::npos || colon == 0) return {};
  std::string scheme = url.substr(0, colon);
  if (!std::all_of(scheme.begin(), scheme.end(), [](unsigned char c) { return std::isalnum(c) || c == '+' || c == '-' || c == '.'; }))
    return {};
  std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
  return scheme;
}

bool startsWith(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

}  // namespace

bool isExternalUrl(const std::string& url) {
  auto scheme = schemeOf(url);
  return scheme == "http" || scheme == "https" || scheme == "mailto" || scheme == "tel";
}

NavigationVerdict judgeNavigation(const std::string& url, bool linkClick) {
  const std::string origin = kAppOrigin;
  if (url == origin || startsWith(url, origin + "/") || url == "about:blank" || url == "about:srcdoc" ||
      startsWith(url, "blob:" + origin + "/"))
    return NavigationVerdict::Allow;
  if (linkClick && isExternalUrl(url)) return NavigationVerdict::OpenOutside;
  return NavigationVerdict::Refuse;
}

std::string fileNameOf(const std::string& path) {
  // A path ending in a separator gives an empty name.
  auto cut = path.find_last_of("/\\");
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

}  // namespace tb::host
