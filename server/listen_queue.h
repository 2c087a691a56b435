// Binding the website's port with room for a burst of new connections.
#pragma once
#include <string>

namespace httplib {
class Server;
}

namespace tb::server {

// Binds `host`:`port` (0 takes a free port) and gives the port, or -1. The
// HTTP library listens with a queue of five connections not yet taken by its
// accept loop; past that the kernel drops the newcomer's handshake and may
// later reset it unanswered (a crew signing in at once, a page fetching its
// files). The queue is widened to the system's limit so such a burst waits
// for a worker instead.
int bindWithRoomToQueue(httplib::Server& http, const std::string& host, int port);

}  // namespace tb::server
