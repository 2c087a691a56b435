// The website the window's pages call (accounts, the desktop login page). A
// build pointed at this machine may be pointed at another loopback port when
// the window starts (TB_WEB_ORIGIN, e.g. a `tallybird serve --port 0`); the
// policy's connect-src and the page then both name that origin.
#pragma once
#include <optional>
#include <string>

#include "core/base/result.h"

namespace tb::host {

// The origin from TB_WEB_ORIGIN: none when it is unset; an error unless it is
// "http://" with 127.0.0.1, localhost or [::1] and a port, and nothing else.
Result<std::optional<std::string>> webOriginFromEnvironment();

// The page script that tells the interface that origin.
std::string webOriginScript(const std::string& origin);

}  // namespace tb::host
