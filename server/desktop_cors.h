// Cross-origin answers for the desktop window, whose pages come from
// tallybird://app and call the website's routes by their absolute address.
#pragma once

namespace httplib {
class Server;
}

namespace tb::server {

inline constexpr const char* kDesktopOrigin = "tallybird://app";

// Adds the allow headers to responses for that origin and answers preflights.
void installDesktopCors(httplib::Server& http);

}  // namespace tb::server
