// Starts `tallybird serve` on a free loopback port for a test and talks raw
// HTTP to it, so request targets reach the server exactly as written.
#pragma once
#include <sys/types.h>

#include <map>
#include <string>
#include <vector>

namespace tb::testing {

struct HttpReply {
  int status = 0;
  std::map<std::string, std::string> headers;  // names lower-cased
  std::string body;
  std::string header(const std::string& lowerName) const {
    auto it = headers.find(lowerName);
    return it == headers.end() ? "" : it->second;
  }
};

class ServeProcess {
 public:
  // Runs the binary with `--port 0` and the extra arguments; waits for the ready line.
  explicit ServeProcess(const std::vector<std::string>& extraArgs);
  ~ServeProcess();
  ServeProcess(const ServeProcess&) = delete;
  ServeProcess& operator=(const ServeProcess&) = delete;

  int port() const { return port_; }
  pid_t pid() const { return pid_; }
  const std::string& readyLine() const { return readyLine_; }
  // Waits for the process to end (when it failed to start) and gives its exit code.
  int exitCode();
  HttpReply request(const std::string& method, const std::string& target,
                    const std::vector<std::string>& headerLines = {}) const;

 private:
  pid_t pid_ = -1;
  int port_ = 0;
  std::string readyLine_;
};

}  // namespace tb::testing
