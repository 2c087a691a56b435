// `tallybird serve` against greedy, slow and idle clients on raw loopback
// sockets: responses stay a small multiple of the file, stalled and idle
// connections do not keep others waiting, and memory stays bounded.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <thread>

#include "../common/outside_tools.h"
#include "serve_process_support.h"

using tb::testing::ServeProcess;

namespace {

constexpr size_t kModuleBytes = 1 << 20;

// A site with a 1 MiB module, made for the test.
const std::filesystem::path& siteRoot() {
  static const std::filesystem::path root = [] {
    auto dir = tb::testing::freshTempDir("serve-hostile");
    tb::testing::writeText(dir / "index.html", "<!doctype html><p data-page=\"app\">");
    tb::testing::writeText(dir / "assets" / "core.wasm", std::string(kModuleBytes, 'w'));
    return dir;
  }();
  return root;
}

ServeProcess& server() {
  static ServeProcess s({"--root", siteRoot().string()});
  return s;
}

// A connected socket whose reads give up after `timeoutSeconds`: a reply
// that does not come in that time counts as not served.
int connectTo(int port, int timeoutSeconds = 5) {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  timeval tv{timeoutSeconds, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(port));
  inet_pton(AF_INET, "127.0.0.1", &addr.sin_addr);
  if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

void sendText(int fd, const std::string& text) { (void)!write(fd, text.data(), text.size()); }

// Reads one response with a Content-Length; empty when none came in time.
std::string readResponse(int fd) {
  std::string raw;
  char buf[65536];
  for (;;) {
    const auto headEnd = raw.find("\r\n\r\n");
    if (headEnd != std::string::npos) {
      const auto at = raw.find("Content-Length: ");
      const size_t length = at < headEnd ? std::stoul(raw.substr(at + 16)) : 0;
      if (raw.size() >= headEnd + 4 + length) return raw;
    }
    const ssize_t n = read(fd, buf, sizeof buf);
    if (n <= 0) return raw.find("\r\n\r\n") == std::string::npos ? "" : raw;
    raw.append(buf, static_cast<size_t>(n));
  }
}

std::string get(int port, const std::string& target, const std::string& headers = "") {
  const int fd = connectTo(port);
  if (fd < 0) return "";
  sendText(fd, "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n" + headers + "\r\n");
  std::string reply = readResponse(fd);
  close(fd);
  return reply;
}

// The server's peak resident memory (VmHWM) in KiB.
long peakKib(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

bool servedPromptly(int port) { return get(port, "/").rfind("HTTP/1.1 200", 0) == 0; }

}  // namespace

TEST(ServeHostile, RangesAreBoundedByTheFile) {
  const int port = server().port();
  ASSERT_GT(port, 0) << server().readyLine();
  std::string many = "Range: bytes=0-";
  for (int i = 1; i < 400; ++i) many += ",0-";
  struct Case {
    std::string range;
    const char* status;
    size_t maxBody;
  } cases[] = {
      {"Range: bytes=0-99\r\n", "HTTP/1.1 206", 100},
      {"Range: bytes=0-,0-\r\n", "HTTP/1.1 206", 2 * kModuleBytes + 1024},
      {many + "\r\n", "HTTP/1.1 200", kModuleBytes},  // too many: the file whole
  };
  for (const auto& c : cases) {
    const std::string reply = get(port, "/assets/core.wasm", c.range);
    EXPECT_EQ(reply.substr(0, 12), c.status) << c.range.substr(0, 40);
    const auto headEnd = reply.find("\r\n\r\n");
    ASSERT_NE(headEnd, std::string::npos);
    EXPECT_LE(reply.size() - headEnd - 4, c.maxBody) << c.range.substr(0, 40);
  }
  // Twenty greedy requests at once: the peak stays near a few copies of the file.
  std::vector<std::thread> greedy;
  for (int i = 0; i < 20; ++i) greedy.emplace_back([&] { get(port, "/assets/core.wasm", many + "\r\n"); });
  for (auto& t : greedy) t.join();
  EXPECT_LT(peakKib(server().pid()), 200 * 1024);
}

TEST(ServeHostile, SlowAndIdleClientsDoNotStarveOthers) {
  const int port = server().port();
  ASSERT_GT(port, 0);
  // Stalled requests: a request line begun and never finished.
  std::vector<int> slow;
  for (int i = 0; i < 16; ++i) {
    slow.push_back(connectTo(port, 10));
    sendText(slow.back(), "GET / HT");
  }
  // Idle kept-alive connections, each after one answered request.
  std::vector<int> idle;
  for (int i = 0; i < 100; ++i) {
    const int fd = connectTo(port);
    sendText(fd, "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    EXPECT_FALSE(readResponse(fd).empty()) << "idle client " << i;
    idle.push_back(fd);
  }
  EXPECT_TRUE(servedPromptly(port));
  // The stalled ones are dropped: their reads end instead of waiting on.
  char c;
  for (int fd : slow) {
    ssize_t n;
    while ((n = read(fd, &c, 1)) > 0) {
    }
    EXPECT_EQ(n, 0) << "still open";
  }
  EXPECT_TRUE(servedPromptly(port));
  for (int fd : slow) close(fd);
  for (int fd : idle) close(fd);
}

TEST(ServeHostile, PagesRefuseFramingAndReferrersAndNameTheRealPort) {
  const int port = server().port();
  const std::string reply = get(port, "/");
  EXPECT_NE(reply.find("X-Frame-Options: DENY\r\n"), std::string::npos) << reply;
  EXPECT_NE(reply.find("Referrer-Policy: no-referrer\r\n"), std::string::npos);
  EXPECT_NE(reply.find("frame-ancestors 'none'"), std::string::npos);
  const std::string origin = "http://127.0.0.1:" + std::to_string(port);
  EXPECT_NE(reply.find("connect-src 'self' " + origin + " ws://127.0.0.1:" + std::to_string(port) + ";"),
            std::string::npos)
      << reply.substr(0, reply.find("\r\n\r\n"));
}
