// Answers GET and HEAD with the built interface under a root folder, in the
// shared lookup order, with the content-security policy on HTML pages.
#pragma once
#include <filesystem>

namespace httplib {
class Server;
}

namespace tb::server {

// Registers a catch-all route: server routes must be registered before it.
void installStaticSite(httplib::Server& http, const std::filesystem::path& root);

}  // namespace tb::server
