// A small SMTP client: EHLO, STARTTLS when asked, AUTH PLAIN, one message.
#include <netdb.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <memory>
#include <stdexcept>

#include "core/cloud/encoding.h"
#include "server/accounts/mail.h"

namespace tb::accounts {
namespace {

constexpr int kSmtpTimeoutSeconds = 20;

// One connection to a mail server, which owns its socket and TLS objects. Reading and writing go
// over the plain socket until startTls() sets ssl_, and through TLS from then on, so callers use
// the same methods before and after the switch.
class SmtpLine {
 public:
  SmtpLine(const std::string& host, int port) {
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0 || !found)
      throw std::runtime_error("SMTP host not found");
    // Tries the host's addresses in turn; the first that connects sets fd_, which ends the loop.
    for (addrinfo* a = found; a && fd_ < 0; a = a->ai_next) {
      int fd = socket(a->ai_family, a->ai_socktype, a->ai_protocol);
      if (fd < 0) continue;
      // Set before connect(), which on Linux also obeys the send timeout. The limit applies to
      // each call, not to the whole exchange.
      timeval tv{kSmtpTimeoutSeconds, 0};
      setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
      setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
      if (connect(fd, a->ai_addr, a->ai_addrlen) == 0) {
        fd_ = fd;
      } else {
        close(fd);
      }
    }
    // Freed before the throw below, because the destructor does not run when a constructor throws.
    freeaddrinfo(found);
    if (fd_ < 0) throw std::runtime_error("SMTP connection failed");
  }
  ~SmtpLine() {
    if (ssl_) {
      // The closing TLS message still needs the socket, so the socket is closed last.
      SSL_shutdown(ssl_);
      SSL_free(ssl_);
    }
    if (ctx_) SSL_CTX_free(ctx_);
    if (fd_ >= 0) close(fd_);
  }

  void startTls(const std::string& host) {
    ctx_ = SSL_CTX_new(TLS_client_method());
    if (!ctx_) throw std::runtime_error("TLS unavailable");
    SSL_CTX_set_min_proto_version(ctx_, TLS1_2_VERSION);
    SSL_CTX_set_default_verify_paths(ctx_);
    // Verification covers the certificate chain; SSL_set1_host() below adds the host name. If
    // either does not fit, SSL_connect() fails and nothing more is sent.
    SSL_CTX_set_verify(ctx_, SSL_VERIFY_PEER, nullptr);
    ssl_ = SSL_new(ctx_);
    SSL_set_fd(ssl_, fd_);
    SSL_set_tlsext_host_name(ssl_, host.c_str());
    SSL_set1_host(ssl_, host.c_str());
    if (SSL_connect(ssl_) != 1) throw std::runtime_error("TLS handshake with the SMTP server failed");
  }

  void send(const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
      // A write may take only part of the text, so the loop goes on from done. MSG_NOSIGNAL turns
      // a closed connection into an error instead of a signal that would end the process.
      const int n = ssl_ ? SSL_write(ssl_, text.data() + done, static_cast<int>(text.size() - done))
                         : static_cast<int>(::send(fd_, text.data() + done, text.size() - done, MSG_NOSIGNAL));
      if (n <= 0) throw std::runtime_error("SMTP connection lost");
      done += static_cast<size_t>(n);
    }
  }

  // Reads one reply (all its lines) and gives its three-digit status.
  int reply(std::string* text = nullptr) {
    for (;;) {
      const std::string line = readLine();
      if (text) *text += line + "\n";
      if (line.size() < 3) throw std::runtime_error("SMTP reply malformed");
      // A hyphen after the status means more lines follow: "250-SIZE" reads on, "250 OK" ends the
      // reply.
      if (line.size() == 3 || line[3] != '-') return std::stoi(line.substr(0, 3));
    }
  }

  // An empty command sends nothing and only waits for a reply, as for the greeting and after the
  // message text.
  void expect(const std::string& command, int wanted, const char* step) {
    if (!command.empty()) send(command + "\r\n");
    const int status = reply();
    // Only the first digit has to agree, so a wanted 250 also accepts 251.
    if (status / 100 != wanted / 100) throw std::runtime_error(std::string("SMTP refused ") + step + " (" + std::to_string(status) + ")");
  }

 private:
  std::string readLine() {
    for (;;) {
      // One read may bring half a line or several lines; whatever follows the first line break
      // stays in buffer_ for the next call.
      const size_t end = buffer_.find("\r\n");
      if (end != std::string::npos) {
        std::string line = buffer_.substr(0, end);
        buffer_.erase(0, end + 2);
        return line;
      }
      if (buffer_.size() > 64 * 1024) throw std::runtime_error("SMTP reply too long");
      char chunk[4096];
      const int n = ssl_ ? SSL_read(ssl_, chunk, sizeof chunk) : static_cast<int>(recv(fd_, chunk, sizeof chunk, 0));
      if (n <= 0) throw std::runtime_error("SMTP connection lost");
      buffer_.append(chunk, static_cast<size_t>(n));
    }
  }

  int fd_ = -1;
  SSL_CTX* ctx_ = nullptr;
  SSL* ssl_ = nullptr;
  std::string buffer_;
};

// Lines of the body starting with "." are doubled, as the DATA phase wants.
std::string dotStuffed(const std::string& text) {
  std::string out;
  size_t start = 0;
  // With <= a text ending in a newline gives one more, empty line: "a\n" becomes "a\r\n\r\n". The
  // result thus always ends in a line break, which the closing dot needs before it.
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    // Dropped so that lines already ending in CRLF do not get a second CR.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line[0] == '.') out += '.';
    out += line + "\r\n";
    start = end + 1;
  }
  return out;
}

// Cuts by bytes: 100 characters at width 76 give lines of 76 and 24. The width must be above zero
// or the loop never ends.
std::string wrapped(const std::string& text, size_t width) {
  std::string out;
  for (size_t i = 0; i < text.size(); i += width) out += text.substr(i, width) + "\r\n";
  return out;
}

}  // namespace

// Reads the mail server's settings from a URL, or gives nothing when it is malformed. The scheme
// picks the TLS mode and default port, then the path, user and port are cut off in turn until only
// the host is left: "user@host:2465/x" after the scheme gives user, host and 2465.
std::optional<SmtpSettings> parseSmtpUrl(const std::string& url) {
  SmtpSettings s;
  std::string rest;
  if (url.rfind("smtps://", 0) == 0) {
    s.tls = SmtpSettings::Tls::Implicit;
    s.port = 465;
    rest = url.substr(8);
  } else if (url.rfind("smtp://", 0) == 0) {
    rest = url.substr(7);
  } else if (url.rfind("smtp+plain://", 0) == 0) {
    s.tls = SmtpSettings::Tls::None;
    s.port = 25;
    rest = url.substr(13);
  } else {
    return std::nullopt;
  }
  if (const size_t slash = rest.find('/'); slash != std::string::npos) rest.resize(slash);
  // The last @ divides user from host, so a user name that is itself a mail address stays whole.
  if (const size_t at = rest.rfind('@'); at != std::string::npos) {
    s.user = rest.substr(0, at);
    if (s.user.find(':') != std::string::npos) return std::nullopt;  // passwords never ride in the URL
    rest = rest.substr(at + 1);
  }
  if (const size_t colon = rest.rfind(':'); colon != std::string::npos) {
    const std::string port = rest.substr(colon + 1);
    // Five digits at most keep std::stoi from overflowing; 99999 passes here and fails the range
    // check below.
    if (port.empty() || port.size() > 5 || port.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
    s.port = std::stoi(port);
    rest.resize(colon);
  }
  if (rest.empty() || s.port <= 0 || s.port > 65535) return std::nullopt;
  s.host = rest;
  return s;
}

std::string codeMailSubject() { return "Tallybird 로그인 코드"; }

std::string codeMailBody(const std::string& code) {
  return "Tallybird 로그인 코드예요.\n\n" + code +
         "\n\n10분 안에 한 번만 쓸 수 있어요. 직접 요청하지 않았다면 이 메일은 지워 주세요.\n";
}

// Sends one message over a fresh connection and throws at the first refused step; the destructor
// closes the connection either way.
void sendSmtp(const SmtpSettings& s, const std::string& to, const std::string& subject, const std::string& body) {
  SmtpLine line(s.host, s.port);
  // With implicit TLS the handshake comes before the server's greeting; with STARTTLS it has to
  // wait until after EHLO.
  if (s.tls == SmtpSettings::Tls::Implicit) line.startTls(s.host);
  line.expect("", 220, "the greeting");
  std::string features;
  line.send("EHLO tallybird\r\n");
  if (line.reply(&features) / 100 != 2) throw std::runtime_error("SMTP refused EHLO");
  if (s.tls == SmtpSettings::Tls::StartTls) {
    line.expect("STARTTLS", 220, "STARTTLS");
    line.startTls(s.host);
    // The session starts over once TLS is up, so the client must introduce itself again.
    line.expect("EHLO tallybird", 250, "EHLO");
  }
  if (!s.user.empty()) {
    // The login is an empty identity, the user and the password, parted by zero bytes. The
    // explicit length 1 is needed, as a plain "\0" literal would make an empty string.
    line.expect("AUTH PLAIN " + cloud::base64(std::string("\0", 1) + s.user + std::string("\0", 1) + s.password), 235,
                "the login");
  }
  line.expect("MAIL FROM:<" + s.from + ">", 250, "the sender");
  line.expect("RCPT TO:<" + to + ">", 250, "the recipient");
  line.expect("DATA", 354, "DATA");
  // The subject and body hold Korean text, so both travel as base64 to keep them within ASCII; the
  // empty line ends the headers.
  const std::string message = "From: Tallybird <" + s.from + ">\r\nTo: <" + to + ">\r\nSubject: =?UTF-8?B?" +
                              cloud::base64(subject) +
                              "?=\r\nMIME-Version: 1.0\r\nContent-Type: text/plain; charset=UTF-8\r\n"
                              "Content-Transfer-Encoding: base64\r\n\r\n" +
                              wrapped(cloud::base64(body), 76);
  // The dot that ends the message is added after the stuffing, which would otherwise double it.
  line.send(dotStuffed(message) + ".\r\n");
  line.expect("", 250, "the message");
  // The reply is not awaited, since the server has already accepted the message.
  line.send("QUIT\r\n");
}

}  // namespace tb::accounts
