#include "server/listen_queue.h"

#include <httplib.h>
#include <sys/socket.h>

#include <memory>

namespace tb::server {

int bindWithRoomToQueue(httplib::Server& http, const std::string& host, int port) {
  // The library hands every socket it makes to this hook before binding it;
  // it stops at the first one that binds, so the last one seen listens.
  auto listening = std::make_shared<socket_t>(INVALID_SOCKET);
  http.set_socket_options([listening](socket_t sock) {
    httplib::default_socket_options(sock);
    *listening = sock;
  });
  const int bound = port == 0 ? http.bind_to_any_port(host) : http.bind_to_port(host, port) ? port : -1;
  if (bound <= 0) return -1;
  // Listening again on a listening socket changes only its queue length
  // (the kernel caps it at net.core.somaxconn).
  return ::listen(*listening, SOMAXCONN) == 0 ? bound : -1;
}

}  // namespace tb::server
