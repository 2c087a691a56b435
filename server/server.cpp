#include "server/server.h"

#include <httplib.h>

#include <filesystem>

#include "server/desktop_cors.h"
#include "server/http_limits.h"
#include "server/listen_queue.h"
#include "server/static_site.h"

namespace tb::server {
namespace {

void applyLimits(httplib::Server& http) {
  http.new_task_queue = [] { return new httplib::ThreadPool(kWorkerThreads); };
  http.set_read_timeout(kReadTimeoutSeconds);
  http.set_write_timeout(kWriteTimeoutSeconds);
  http.set_keep_alive_timeout(kKeepAliveIdleSeconds);
  http.set_keep_alive_max_count(kKeepAliveRequests);
  http.set_payload_max_length(kMaxRequestBodyBytes);
  // Small responses on a kept-alive connection would otherwise wait for the
  // client's delayed acknowledgement.
  http.set_tcp_nodelay(true);
  // Ranges are applied to the response by the library after the handler, to
  // any response: too many are dropped before it, and the file goes out
  // whole, as a server may answer any range request.
  http.set_pre_routing_handler([](const httplib::Request& req, httplib::Response&) {
    // The request is the library's own non-const object, handed on as const.
    if (req.ranges.size() > kMaxRangesPerRequest) const_cast<httplib::Request&>(req).ranges.clear();
    return httplib::Server::HandlerResponse::Unhandled;
  });
}

}  // namespace

int runServer(const ServerOptions& options, std::ostream& out, std::ostream& err) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(std::filesystem::path(options.root) / "index.html", ec)) {
    err << "화면 파일이 없어요: " << options.root
        << "\n먼저 화면을 만들어 주세요 (web 폴더에서 npm run build, 또는 scripts/run).\n";
    return 1;
  }
  httplib::Server http;
  http.set_default_headers({{"X-Content-Type-Options", "nosniff"},
                            {"X-Frame-Options", "DENY"},
                            {"Referrer-Policy", "no-referrer"}});
  applyLimits(http);
  // The accounts routes go before the site's fallback to the interface.
  std::shared_ptr<accounts::AccountsService> accountsService;
  if (options.accounts.enabled) {
    accountsService = accounts::installAccounts(http, options.accounts, err);
    if (!accountsService) return 1;
  }

  const int port = bindWithRoomToQueue(http, options.host, options.port);
  if (port <= 0) {
    err << "주소 " << options.host << ":" << options.port << " 에서 기다리지 못했어요. 다른 --port 를 골라 주세요.\n";
    return 1;
  }
  // Routes go in once the port is known: the pages' policy names it.
  const std::string origin = "http://" + options.host + ":" + std::to_string(port);
  installDesktopCors(http);
  installStaticSite(http, options.root, origin);
  out << "Tallybird: " << origin << std::endl;
  return http.listen_after_bind() ? 0 : 1;
}

}  // namespace tb::server
