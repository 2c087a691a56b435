/*
 * Runs the accounts service over real HTTP inside the test process. The constructor makes a folder
 * of its own, binds a port, installs the routes and serves from a thread, returning once the
 * server is running; post then opens a new client for each request.
 */
#include "site_support.h"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <iostream>
#include <stdexcept>

#include "server/listen_queue.h"

namespace tb::testing {
namespace fs = std::filesystem;

Site::Site(accounts::AccountsSettings settings) {
  static std::atomic<int> serial{0};
  dir_ = fs::temp_directory_path() / ("tb-accounts-http-" + std::to_string(getpid()) + "-" + std::to_string(serial++));
  fs::remove_all(dir_);
  port_ = server::bindWithRoomToQueue(http_, "127.0.0.1", 0);
  settings.dataDir = dir_.string();
  if (settings.oauth.publicOrigin.empty()) settings.oauth.publicOrigin = origin();
  service_ = accounts::installAccounts(http_, settings, std::cerr);
  if (!service_) throw std::runtime_error("accounts did not start");
  thread_ = std::thread([this] { http_.listen_after_bind(); });
  while (!http_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

Site::~Site() {
  // The order matters: stopping ends the listen loop, join waits for it, and only then are the
  // service and its folder removed.
  http_.stop();
  thread_.join();
  service_.reset();
  fs::remove_all(dir_);
}

httplib::Client Site::client() const {
  httplib::Client c("127.0.0.1", port_);
  c.set_read_timeout(30, 0);
  return c;
}

std::pair<int, Json> Site::post(const std::string& path, const std::string& body, const std::string& token) const {
  auto c = client();
  httplib::Headers headers;
  if (!token.empty()) headers.emplace("Authorization", "Bearer " + token);
  auto r = c.Post(path.c_str(), headers, body, "application/json");
  if (!r) return {0, Json(httplib::to_string(r.error()))};
  // Parsing without exceptions turns a body that is not JSON into a discarded value, so the status
  // still reaches the test.
  return {r->status, Json::parse(r->body, nullptr, false)};
}

}  // namespace tb::testing
