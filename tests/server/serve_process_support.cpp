/*
 * Runs the program's serve command as a child process and speaks plain HTTP to it over loopback.
 * The constructor reads the child's output through a pipe until the ready line, which supplies the
 * port that later requests connect to. Each request uses a connection of its own. The child is
 * reaped once, either by waiting for its exit code or on destruction, and the stored pid records
 * which.
 */
#include "serve_process_support.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cctype>
#include <sstream>
#include <stdexcept>

namespace tb::testing {

// Port 0 lets the system pick a free port. A server that fails to start does not throw here: its
// output becomes the ready line and no port is set.
ServeProcess::ServeProcess(const std::vector<std::string>& extraArgs) {
  int out[2];
  if (pipe(out) != 0) throw std::runtime_error("pipe");
  pid_ = fork();
  if (pid_ == 0) {
    dup2(out[1], STDOUT_FILENO);
    dup2(out[1], STDERR_FILENO);
    close(out[0]);
    close(out[1]);
    // Accounts data of a test server stays in a folder of its own.
    if (!getenv("TB_DATA_DIR")) {
      // This runs in the child, so the pid in the name keeps servers running side by side apart.
      const std::string data = "/tmp/tb-serve-test-" + std::to_string(getpid());
      setenv("TB_DATA_DIR", data.c_str(), 1);
    }
    std::vector<std::string> args = {TB_CLI_PATH, "serve", "--port", "0"};
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    // Reached only if execv fails; _exit skips the exit handlers and buffered output inherited
    // from the test process.
    _exit(127);
  }
  // While the parent held this end open, the read below would never see end of file from a child
  // that died.
  close(out[1]);
  // Notes (a server without mail says so) come before the ready line; a
  // server that fails ends with its reason and no ready line.
  std::string line, said;
  char c;
  for (bool more = true; more;) {
    line.clear();
    while ((more = read(out[0], &c, 1) == 1) && c != '\n') line += c;
    if (line.rfind("Tallybird: http://", 0) == 0) {
      readyLine_ = line;
      break;
    }
    if (!line.empty()) said += (said.empty() ? "" : "\n") + line;
  }
  close(out[0]);
  if (readyLine_.empty()) readyLine_ = said;
  auto colon = readyLine_.rfind(':');
  if (readyLine_.rfind("Tallybird: http://", 0) == 0 && colon != std::string::npos)
    port_ = std::stoi(readyLine_.substr(colon + 1));
}

ServeProcess::~ServeProcess() {
  // exitCode leaves -1 here, and kill with -1 would signal every process the user may signal.
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
}

// Sends no signal, so it blocks until the server ends by itself; death by a signal gives -1.
int ServeProcess::exitCode() {
  int status = 0;
  waitpid(pid_, &status, 0);
  pid_ = -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

HttpReply ServeProcess::request(const std::string& method, const std::string& target,
                                const std::vector<std::string>& headerLines) const {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(port_));
  inet_pton(AF_INET, "127.0.0.1", &addr.sin_addr);
  if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    close(fd);
    throw std::runtime_error("connect");
  }
  // Closing after the reply is what ends the read loop below.
  std::string req = method + " " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n";
  for (const auto& h : headerLines) req += h + "\r\n";
  req += "\r\n";
  (void)!write(fd, req.data(), req.size());
  std::string raw;
  char buf[65536];
  ssize_t n;
  while ((n = read(fd, buf, sizeof buf)) > 0) raw.append(buf, static_cast<size_t>(n));
  close(fd);

  HttpReply reply;
  auto headEnd = raw.find("\r\n\r\n");
  std::istringstream head(raw.substr(0, headEnd));
  std::string line;
  std::getline(head, line);
  // From "HTTP/1.1 200 OK" this reads 200.
  std::istringstream(line.substr(line.find(' ') + 1)) >> reply.status;
  while (std::getline(head, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    auto colon = line.find(':');
    if (colon == std::string::npos) continue;
    std::string name = line.substr(0, colon);
    // Lower-cased names let tests look headers up whatever case the server sends.
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char ch) { return std::tolower(ch); });
    reply.headers[name] = line.substr(line.find_first_not_of(' ', colon + 1));
  }
  if (headEnd != std::string::npos) reply.body = raw.substr(headEnd + 4);
  return reply;
}

}  // namespace tb::testing
