// Answers GET and HEAD with the built interface under a root folder, in the
// shared lookup order, with the content-security policy on HTML pages.
#pragma once
#include <filesystem>
#include <string>

namespace httplib {
class Server;
}

namespace tb::server {

// Registers a catch-all route: server routes must be registered before it.
// origin: where this server listens ("http://127.0.0.1:8787"), for the
// pages' connect-src.
void installStaticSite(httplib::Server& http, const std::filesystem::path& root, const std::string& origin);

}  // namespace tb::server
