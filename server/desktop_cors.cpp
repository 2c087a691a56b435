/*
 * Lets pages of the desktop origin read this server's responses. Preflights are answered by an
 * OPTIONS route, and other responses get their headers after routing.
 */
#include "server/desktop_cors.h"

#include <httplib.h>

namespace tb::server {
namespace {

constexpr const char* kAllowedMethods = "GET, HEAD, POST, PUT, PATCH, DELETE, OPTIONS";
constexpr const char* kDefaultAllowedHeaders = "Content-Type, Authorization";
constexpr const char* kPreflightMaxAgeSeconds = "600";

bool fromDesktop(const httplib::Request& req) { return req.get_header_value("Origin") == kDesktopOrigin; }

void allowDesktop(httplib::Response& res) {
  res.set_header("Access-Control-Allow-Origin", kDesktopOrigin);
  res.set_header("Vary", "Origin");
}

}  // namespace

void installDesktopCors(httplib::Server& http) {
  http.Options(".*", [](const httplib::Request& req, httplib::Response& res) {
    res.status = 204;
    // Other origins still get the 204, but without allow headers the browser blocks their
    // cross-origin call.
    if (!fromDesktop(req)) return;
    allowDesktop(res);
    res.set_header("Access-Control-Allow-Methods", kAllowedMethods);
    auto asked = req.get_header_value("Access-Control-Request-Headers");
    // Echoes the headers the browser asked for, so a new request header needs no change here.
    res.set_header("Access-Control-Allow-Headers", asked.empty() ? kDefaultAllowedHeaders : asked);
    res.set_header("Access-Control-Max-Age", kPreflightMaxAgeSeconds);
  });
  http.set_post_routing_handler([](const httplib::Request& req, httplib::Response& res) {
    // set_header adds instead of replacing, so without this check a preflight would carry the
    // allow headers twice.
    if (fromDesktop(req) && !res.has_header("Access-Control-Allow-Origin")) allowDesktop(res);
  });
}

}  // namespace tb::server
