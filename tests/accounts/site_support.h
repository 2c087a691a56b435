// The accounts routes of `tallybird serve` on a free loopback port, over a
// throw-away data folder, for tests that speak HTTP to them.
#pragma once
#include <httplib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <utility>

#include "core/base/json.h"
#include "server/accounts/accounts_routes.h"

namespace tb::testing {

class Site {
 public:
  // The port is taken first, so the site's own address can stand as its
  // public origin (the provider sign-in needs one) when none is given.
  explicit Site(accounts::AccountsSettings settings);
  ~Site();
  std::string origin() const { return "http://127.0.0.1:" + std::to_string(port_); }
  httplib::Client client() const;
  // POSTs JSON text; gives the status and the parsed reply (status 0 when no answer).
  std::pair<int, Json> post(const std::string& path, const std::string& body, const std::string& token = "") const;
  const std::filesystem::path& dir() const { return dir_; }

 private:
  std::filesystem::path dir_;
  httplib::Server http_;
  std::shared_ptr<accounts::AccountsService> service_;
  int port_ = 0;
  std::thread thread_;
};

}  // namespace tb::testing
