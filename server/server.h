// The website: one HTTP server answering the interface's files (and, in
// front of them, the server routes), started by `tallybird serve`.
#pragma once
#include <ostream>
#include <string>

#include "server/accounts/accounts_routes.h"

namespace tb::server {

struct ServerOptions {
  std::string host = "127.0.0.1";
  int port = 8787;  // 0 picks a free port (the ready line tells which)
  std::string root = TB_DEFAULT_WEB_ROOT;
  accounts::AccountsSettings accounts = accounts::accountsSettingsFromEnvironment();
};

// Serves until the process is stopped. Writes "Tallybird: http://HOST:PORT"
// to `out` once it accepts connections; Korean errors go to `err`.
int runServer(const ServerOptions& options, std::ostream& out, std::ostream& err);

}  // namespace tb::server
