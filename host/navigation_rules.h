// Where the window may go: it stays on the interface, and only addresses
// with the schemes http, https, mailto and tel are handed to the system.
#pragma once
#include <string>

namespace tb::host {

inline constexpr const char* kAppOrigin = "tallybird://app";

// http, https, mailto or tel (letter case ignored).
bool isExternalUrl(const std::string& url);

enum class NavigationVerdict { Allow, OpenOutside, Refuse };

// `linkClick`: the user clicked a link (rather than a script, a form or a drop).
NavigationVerdict judgeNavigation(const std::string& url, bool linkClick);

// The last segment of a path, split at "/" or "\".
std::string fileNameOf(const std::string& path);

}  // namespace tb::host
