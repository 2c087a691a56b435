#include "server/server.h"

#include <httplib.h>

#include <filesystem>

#include "server/desktop_cors.h"
#include "server/static_site.h"

namespace tb::server {

int runServer(const ServerOptions& options, std::ostream& out, std::ostream& err) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(std::filesystem::path(options.root) / "index.html", ec)) {
    err << "화면 파일이 없어요: " << options.root
        << "\n먼저 화면을 만들어 주세요 (web 폴더에서 npm run build, 또는 scripts/run).\n";
    return 1;
  }
  httplib::Server http;
  http.set_default_headers({{"X-Content-Type-Options", "nosniff"}});
  installDesktopCors(http);
  std::shared_ptr<accounts::AccountsService> accountsService;
  if (options.accounts.enabled) {
    accountsService = accounts::installAccounts(http, options.accounts, err);
    if (!accountsService) return 1;
  }
  installStaticSite(http, options.root);

  int port = options.port;
  if (port == 0) {
    port = http.bind_to_any_port(options.host);
  } else if (!http.bind_to_port(options.host, port)) {
    port = -1;
  }
  if (port <= 0) {
    err << "주소 " << options.host << ":" << options.port << " 에서 기다리지 못했어요. 다른 --port 를 골라 주세요.\n";
    return 1;
  }
  out << "Tallybird: http://" << options.host << ":" << port << std::endl;
  return http.listen_after_bind() ? 0 : 1;
}

}  // namespace tb::server
