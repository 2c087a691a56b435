// Delivery of sign-in codes: through a configured SMTP server, or, in
// development, into a mailbox page that only loopback callers may read.
#pragma once
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>

namespace tb::accounts {

struct SmtpSettings {
  std::string host;
  int port = 587;
  enum class Tls { None, StartTls, Implicit } tls = Tls::StartTls;
  std::string user;
  std::string password;  // from the environment only; never printed
  std::string from;
};

// "smtp://user@host:587" (STARTTLS), "smtps://user@host:465" (TLS from the
// start) or "smtp+plain://host:2525" (no TLS: local sinks and relays only).
// The password is given apart, so it never sits in a URL someone copies.
std::optional<SmtpSettings> parseSmtpUrl(const std::string& url);

// The Korean mail that carries a code.
std::string codeMailSubject();
std::string codeMailBody(const std::string& code);

// Sends one message; throws std::runtime_error with the SMTP step that failed
// (never the server's reply text, which may echo credentials).
void sendSmtp(const SmtpSettings& settings, const std::string& to, const std::string& subject,
              const std::string& body);

// The development mailbox: the newest messages, in memory.
class DevMailbox {
 public:
  struct Letter {
    std::string to;
    std::string code;
    int64_t atMs;
  };
  void deliver(const std::string& to, const std::string& code, int64_t atMs);
  // A small HTML page listing the letters, newest first.
  std::string page() const;

 private:
  mutable std::mutex mutex_;
  std::deque<Letter> letters_;
};

}  // namespace tb::accounts
