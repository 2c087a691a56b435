// A burst of connections that arrives before the server takes any waits in
// the listening queue and is answered, none dropped at the handshake.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>
#include <vector>

#include "server/listen_queue.h"

namespace {

// Starts a handshake without waiting for it.
int startConnecting(int port) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(port));
  inet_pton(AF_INET, "127.0.0.1", &addr.sin_addr);
  connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  return fd;
}

// How many of the handshakes complete. The kernel completes a queued one at
// once; a dropped one is only retried seconds later, so waiting stops once
// nothing has moved for a long while.
int completedHandshakes(const std::vector<int>& fds) {
  std::vector<pollfd> pending;
  for (int fd : fds) pending.push_back({fd, POLLOUT, 0});
  int completed = 0;
  while (!pending.empty() && poll(pending.data(), pending.size(), 10'000) > 0) {
    std::erase_if(pending, [&](const pollfd& p) {
      if (!p.revents) return false;
      int error = 0;
      socklen_t length = sizeof error;
      getsockopt(p.fd, SOL_SOCKET, SO_ERROR, &error, &length);
      if (error == 0) ++completed;
      return true;
    });
    for (auto& p : pending) p.revents = 0;
  }
  return completed;
}

std::string readAll(int fd) {
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  std::string reply;
  char buf[4096];
  for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;) reply.append(buf, static_cast<size_t>(n));
  return reply;
}

TEST(ListenQueue, ABurstBeforeAnyAcceptWaitsAndIsAnswered) {
  httplib::Server http;
  http.Get("/", [](const httplib::Request&, httplib::Response& res) { res.set_content("ok", "text/plain"); });
  const int port = tb::server::bindWithRoomToQueue(http, "127.0.0.1", 0);
  ASSERT_GT(port, 0);

  // As many as the website has workers; the library's own queue held five.
  constexpr int kBurst = 64;
  std::vector<int> fds;
  for (int i = 0; i < kBurst; ++i) fds.push_back(startConnecting(port));
  ASSERT_EQ(completedHandshakes(fds), kBurst);
  const std::string request = "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
  for (int fd : fds) ASSERT_EQ(write(fd, request.data(), request.size()), static_cast<ssize_t>(request.size()));

  // Only now does the server start taking connections.
  std::thread serving([&] { http.listen_after_bind(); });
  while (!http.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  int answered = 0;
  for (int fd : fds) {
    const std::string reply = readAll(fd);
    if (reply.rfind("HTTP/1.1 200", 0) == 0 && reply.ends_with("ok")) ++answered;
    close(fd);
  }
  http.stop();
  serving.join();
  EXPECT_EQ(answered, kBurst);
}

}  // namespace
