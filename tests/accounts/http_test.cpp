// The backend over HTTP on loopback: sign-in through an SMTP sink, the
// development mailbox, refusals of malformed and oversized requests (which
// change nothing), and a bounded load of concurrent sign-ins and writes.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <thread>

#include "core/base/json.h"
#include "core/cloud/encoding.h"
#include "server/accounts/accounts_routes.h"
#include "server/accounts/limits.h"
#include "backend_support.h"
#include "site_support.h"

using tb::Json;
using tb::testing::Site;
namespace fs = std::filesystem;

namespace {

// Accepts SMTP on 127.0.0.1 and keeps each message's decoded body.
class SmtpSink {
 public:
  // The port stays 0 in the zeroed address, so the system picks a free one and getsockname tells
  // which. Listening starts before the thread does, so a client may connect as soon as the
  // constructor returns.
  SmtpSink() {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    inet_pton(AF_INET, "127.0.0.1", &addr.sin_addr);
    bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t length = sizeof addr;
    getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &length);
    port_ = ntohs(addr.sin_port);
    listen(fd_, 8);
    thread_ = std::thread([this] { serve(); });
  }
  // The shutdown makes the waiting accept fail, which is the only way out of serve, and then the
  // thread can be joined. A connection still open holds up the join until its client closes.
  ~SmtpSink() {
    shutdown(fd_, SHUT_RDWR);
    close(fd_);
    thread_.join();
  }
  int port() const { return port_; }
  // The six-digit code of the newest message to that address.
  std::string codeFor(const std::string& to) {
    std::lock_guard lock(mutex_);
    // Goes from the newest message back. The code must stand alone on its line, and a message
    // without such a line is passed over for an older one.
    for (auto it = messages_.rbegin(); it != messages_.rend(); ++it) {
      if (it->first != to) continue;
      std::smatch m;
      if (std::regex_search(it->second, m, std::regex("\n(\\d{6})\n"))) return m[1];
    }
    return "";
  }

 private:
  // Serves one connection at a time, while further clients wait in the listen queue.
  void serve() {
    for (;;) {
      const int c = accept(fd_, nullptr, nullptr);
      if (c < 0) return;
      std::string buffer, to, data;
      bool inData = false;
      const auto say = [c](const char* line) { (void)!write(c, line, strlen(line)); };
      say("220 sink ESMTP\r\n");
      char chunk[4096];
      ssize_t n;
      while ((n = read(c, chunk, sizeof chunk)) > 0) {
        buffer.append(chunk, static_cast<size_t>(n));
        size_t end;
        // A read may end in the middle of a line or bring several at once. Complete lines are
        // taken off the front, and the rest waits in the buffer for the next read.
        while ((end = buffer.find("\r\n")) != std::string::npos) {
          const std::string line = buffer.substr(0, end);
          buffer.erase(0, end + 2);
          if (inData) {
            // A lone dot ends the message. It is recorded before the reply goes out, so once the
            // client hears "queued", codeFor can already find it.
            if (line == ".") {
              inData = false;
              record(to, data);
              say("250 queued\r\n");
            } else {
              // Each CRLF is stored as a plain "\n", which record relies on to find the blank line
              // as "\n\n".
              data += line + "\n";
            }
          } else if (line.rfind("EHLO", 0) == 0) {
            // The hyphen in "250-" tells the client that another line of the same reply follows.
            say("250-sink\r\n250 8BITMIME\r\n");
          } else if (line.rfind("RCPT TO:<", 0) == 0) {
            to = line.substr(9, line.size() - 10);
            say("250 ok\r\n");
          } else if (line == "DATA") {
            inData = true;
            data.clear();
            say("354 go\r\n");
          } else if (line == "QUIT") {
            say("221 bye\r\n");
          } else {
            // Other commands, MAIL FROM among them, are accepted unread.
            say("250 ok\r\n");
          }
        }
      }
      close(c);
    }
  }
  void record(const std::string& to, const std::string& data) {
    // The body is base64 after the blank line that ends the headers.
    std::string encoded;
    const size_t start = data.find("\n\n");
    // Skips both line feeds of the blank line and joins the wrapped base64 lines before decoding.
    // A body that does not decode is kept as "".
    for (size_t i = start + 2; i < data.size(); ++i)
      if (data[i] != '\n') encoded += data[i];
    // The sink's thread writes the messages while the test's thread reads them in codeFor.
    std::lock_guard lock(mutex_);
    messages_.emplace_back(to, tb::cloud::fromBase64(encoded).value_or(""));
  }
  int fd_ = -1, port_ = 0;
  std::thread thread_;
  std::mutex mutex_;
  std::vector<std::pair<std::string, std::string>> messages_;
};

tb::accounts::AccountsSettings withSink(const SmtpSink& sink) {
  tb::accounts::AccountsSettings s;
  s.smtpUrl = "smtp+plain://127.0.0.1:" + std::to_string(sink.port());
  s.smtpFrom = "no-reply@tallybird.test";
  return s;
}

TEST(AccountsHttp, SignInThroughAnSmtpSink) {
  // Declared before the site, so it is destroyed after it and stays reachable for as long as the
  // site may send mail.
  SmtpSink sink;
  Site site(withSink(sink));
  EXPECT_EQ(site.post("/api/auth/otp", R"({"email":" Kim@Crew.kr "})").first, 200);
  const std::string code = sink.codeFor("kim@crew.kr");
  ASSERT_EQ(code.size(), 6u);
  // Picks a code sure to differ from the real one: normally 123456, or 654321 if the real code
  // happens to be 123456.
  const std::string wrong = code == "123456" ? "654321" : "123456";
  // The wrong guess comes first, so the success after it also shows that one bad attempt does not
  // spend the code.
  auto [wrongStatus, wrongReply] = site.post("/api/auth/verify", Json{{"email", "kim@crew.kr"}, {"code", wrong}}.dump());
  EXPECT_EQ(wrongStatus, 400);
  EXPECT_EQ(wrongReply["code"], "otp_invalid");
  auto [status, session] = site.post("/api/auth/verify", Json{{"email", "kim@crew.kr"}, {"code", code}}.dump());
  ASSERT_EQ(status, 200) << session.dump();
  EXPECT_EQ(session["user"]["email"], "kim@crew.kr");
  EXPECT_EQ(site.post("/api/auth/verify", Json{{"email", "kim@crew.kr"}, {"code", code}}.dump()).second["code"], "otp_used")
      << "used once";
  auto c = site.client();
  auto user = c.Get("/api/auth/user", {{"Authorization", "Bearer " + session["access_token"].get<std::string>()}});
  ASSERT_TRUE(user);
  EXPECT_EQ(Json::parse(user->body)["email"], "kim@crew.kr");
  // No secret sits in the data folder but the server's own key.
  for (const auto& entry : fs::directory_iterator(site.dir()))
    EXPECT_TRUE(entry.path().filename() == "server-secret" || entry.path().filename().string().rfind("accounts.sqlite", 0) == 0)
        << entry.path();
}

TEST(AccountsHttp, TheDevelopmentMailboxShowsCodesOnlyWhenAskedFor) {
  tb::accounts::AccountsSettings settings;
  settings.devMailbox = true;
  Site site(settings);
  ASSERT_EQ(site.post("/api/auth/otp", R"({"email":"kim@crew.kr"})").first, 200);
  auto page = site.client().Get("/dev/mailbox");
  ASSERT_TRUE(page);
  EXPECT_EQ(page->status, 200);
  std::smatch m;
  ASSERT_TRUE(std::regex_search(page->body, m, std::regex("<code>(\\d{6})</code>")));
  EXPECT_EQ(site.post("/api/auth/verify", Json{{"email", "kim@crew.kr"}, {"code", m[1].str()}}.dump()).first, 200);

  // Default settings turn on neither a mail server nor the mailbox.
  Site plain{tb::accounts::AccountsSettings{}};
  auto none = plain.client().Get("/dev/mailbox");
  EXPECT_TRUE(!none || none->status == 404);
  auto [status, reply] = plain.post("/api/auth/otp", R"({"email":"kim@crew.kr"})");
  EXPECT_EQ(status, 502) << "no mail server and no mailbox: sending fails plainly";
}

// Link reads over HTTP count against the caller's address, signed in or not.
TEST(AccountsHttp, LinkReadsRunOutForOneAddress) {
  Site site{tb::accounts::AccountsSettings{}};
  int answered = 0;
  // The made-up ids match no share, yet each read is answered 200 and counts. Exactly the limit's
  // number must be answered, and the next one gets 429. The bound comes from the limits header, so
  // the test follows a change to it.
  for (int i = 0; i < tb::accounts::limits::kShareReadsPerPeerPerHour; ++i)
    answered += site.post("/api/rpc/get_share", Json{{"p_id", "guess-" + std::to_string(i)}}.dump()).first == 200;
  EXPECT_EQ(answered, tb::accounts::limits::kShareReadsPerPeerPerHour);
  const auto [last, reply] = site.post("/api/rpc/get_share", R"({"p_id":"one more"})");
  EXPECT_EQ(last, 429);
  EXPECT_EQ(reply.value("code", ""), "over_request_rate_limit");
}

TEST(AccountsHttp, MalformedRequestsGetAClearErrorAndChangeNothing) {
  tb::accounts::AccountsSettings settings;
  settings.devMailbox = true;
  Site site(settings);
  site.post("/api/auth/otp", R"({"email":"kim@crew.kr"})");
  auto page = site.client().Get("/dev/mailbox");
  std::smatch m;
  std::regex_search(page->body, m, std::regex("<code>(\\d{6})</code>"));
  const Json session = site.post("/api/auth/verify", Json{{"email", "kim@crew.kr"}, {"code", m[1].str()}}.dump()).second;
  const std::string token = session["access_token"];
  const std::string vault = R"({"format":1,"kdf":{"alg":"PBKDF2-SHA256","iter":600000,"salt":"AAAAAAAAAAAAAAAAAAAAAA=="},"key_by_pass":"p","key_by_recovery":"r","ciphertext":"original"})";
  // The vault starts at revision 1 with "original". The well-formed updates below name revision 1
  // too, so a missing refusal would show as a changed row.
  ASSERT_EQ(site.post("/api/db/vaults/insert", vault, token).first, 200);

  // A null code means that the reply's code is not checked. The huge body carries 9 << 20 =
  // 9437184 characters of ciphertext, and it alone expects 413.
  struct Case {
    const char* name;
    std::string path, body, token;
    int status;
    const char* code;
  } cases[] = {
      {"bad JSON", "/api/db/vaults/update", R"({"rev":1,"ciphertext":)", token, 400, "22P02"},
      {"not an object", "/api/db/vaults/update", R"([1,2])", token, 400, "22P02"},
      {"rev as text", "/api/db/vaults/update", R"({"rev":"1","ciphertext":"x"})", token, 400, "22P02"},
      {"rev as fraction", "/api/db/vaults/update", R"({"rev":1.5,"ciphertext":"x"})", token, 400, "22P02"},
      {"ciphertext as number", "/api/db/vaults/update", R"({"rev":1,"ciphertext":5})", token, 400, "22P02"},
      {"unknown field", "/api/db/vaults/update", R"({"rev":1,"ciphertext":"x","user_id":"someone"})", token, 400, "42703"},
      {"filter smuggled", "/api/db/vaults/delete", R"({"where":"1=1"})", token, 400, "42703"},
      {"no token", "/api/db/vaults/update", R"({"rev":1,"ciphertext":"x"})", "", 401, "401"},
      {"made-up token", "/api/db/vaults/update", R"({"rev":1,"ciphertext":"x"})", "not-a-token", 401, "401"},
      {"no such table", "/api/db/users/select", "{}", token, 404, nullptr},
      {"no such function", "/api/rpc/drop_everything", "{}", token, 404, "PGRST202"},
      {"huge body", "/api/db/vaults/update", R"({"rev":1,"ciphertext":")" + std::string(9 << 20, 'A') + "\"}", token, 413, "payload_too_large"},
      {"bad token on an anonymous route", "/api/rpc/get_share", R"({"p_id":"x"})", "stale", 401, "401"},
  };
  for (const auto& c : cases) {
    auto [status, reply] = site.post(c.path, c.body, c.token);
    EXPECT_EQ(status, c.status) << c.name << ": " << reply.dump();
    if (c.code) {
      EXPECT_EQ(reply.value("code", ""), c.code) << c.name;
    }
    // The 404 replies need not carry a message, but every other refusal must.
    if (status != 404) {
      EXPECT_TRUE(reply.contains("message")) << c.name;
    }
  }
  // Reading the row back shows that no refused request took effect: it still exists despite the
  // delete attempt, at its first revision and with its first text.
  const Json stored = site.post("/api/db/vaults/select", "{}", token).second;
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0]["rev"], 1);
  EXPECT_EQ(stored[0]["ciphertext"], "original");
}

// The parameter is the engine name. Only "postgres" changes the settings, and otherwise the site
// keeps its default database.
class Load : public ::testing::TestWithParam<std::string> {};

TEST_P(Load, BoundedLoadOfConcurrentSignInsAndWritesLosesNothing) {
  tb::accounts::AccountsSettings settings;
  settings.devMailbox = true;
  if (GetParam() == "postgres") {
    settings.databaseUrl = std::getenv("TB_TEST_DATABASE_URL");
    // Opened only for the truncation it performs, and closed at once because the result is
    // dropped. It must come before the site starts on the same database. The empty folder is not
    // used for postgres.
    tb::testing::openTestDatabase("postgres", {});  // from empty tables
  }
  Site site(settings);
  constexpr int kMembers = 16, kWrites = 40;
  const auto started = std::chrono::steady_clock::now();
  // Sized up front, and each thread writes only its own element, so no lock is needed.
  std::vector<std::string> tokens(kMembers);
  std::vector<std::thread> threads;
  std::atomic<int> failures{0};
  for (int i = 0; i < kMembers; ++i) {
    threads.emplace_back([&, i] {
      const std::string email = "member" + std::to_string(i) + "@crew.kr";
      // Counts the failure and leaves this thread's function. The main thread checks the total
      // after joining.
      if (site.post("/api/auth/otp", Json{{"email", email}}.dump()).first != 200) return void(++failures);
      auto page = site.client().Get("/dev/mailbox");
      std::smatch m;
      const std::string body = page ? page->body : "";
      // The page lists every member's code, so the match is tied to this member's data-to
      // attribute, with the dots in the address escaped. The [^<]* parts cannot run past a tag,
      // which keeps the match from picking up another entry's code.
      if (!std::regex_search(body, m, std::regex("data-to=\"" + std::regex_replace(email, std::regex("\\."), "\\.") + "\"><time>[^<]*</time> [^<]*<code>(\\d{6})</code>")))
        return void(++failures);
      auto [status, session] = site.post("/api/auth/verify", Json{{"email", email}, {"code", m[1].str()}}.dump());
      if (status != 200) return void(++failures);
      tokens[i] = session["access_token"];
    });
  }
  for (auto& t : threads) t.join();
  // Stops here if any sign-in failed, because the writers below need a valid token for every
  // member.
  ASSERT_EQ(failures, 0);
  const auto signedIn = std::chrono::steady_clock::now();

  // Two writers per member race on that member's vault.
  const std::string vault = R"({"format":1,"kdf":{"alg":"PBKDF2-SHA256","iter":600000,"salt":"AAAAAAAAAAAAAAAAAAAAAA=="},"key_by_pass":"p","key_by_recovery":"r","ciphertext":"0"})";
  // Leaves every vault at revision 1, the revision each writer starts from.
  for (const auto& token : tokens) ASSERT_EQ(site.post("/api/db/vaults/insert", vault, token).first, 200);
  // Every request gets an answer, queued behind the others if need be: a
  // connection reset or closed unanswered is a failure like any other.
  std::vector<std::atomic<int>> acknowledged(kMembers);
  std::atomic<int> requests{0};
  threads.clear();
  // Writers 2k and 2k + 1 share member k: 0 and 1 write to member 0, 30 and 31 to member 15.
  for (int i = 0; i < kMembers * 2; ++i) {
    threads.emplace_back([&, i] {
      const std::string& token = tokens[i / 2];
      int64_t rev = 1;
      // Each turn makes one update that names the revision last seen. A 200 with a row means that
      // it was stored, and the row brings the next revision. A 200 without rows means that the
      // revision was stale. Such a turn is spent on reloading and the write is not repeated, so a
      // writer may store fewer than 40.
      for (int w = 0; w < kWrites; ++w) {
        auto [status, rows] = site.post("/api/db/vaults/update", Json{{"rev", rev}, {"ciphertext", std::to_string(i) + ":" + std::to_string(w)}}.dump(), token);
        ++requests;
        if (status == 200 && !rows.empty()) {
          rev = rows[0]["rev"];
          ++acknowledged[i / 2];
          continue;
        }
        if (status != 200) {
          ++failures;
          ADD_FAILURE() << "update answered " << status << ": " << rows.dump();
          return;
        }
        // The other writer got there first: reload, as the page does.
        auto [s, current] = site.post("/api/db/vaults/select", "{}", token);
        ++requests;
        if (s != 200 || current.empty()) {
          ++failures;
          ADD_FAILURE() << "select answered " << s << ": " << current.dump();
          return;
        }
        rev = current[0]["rev"];
      }
    });
  }
  for (auto& t : threads) t.join();
  const auto done = std::chrono::steady_clock::now();
  EXPECT_EQ(failures, 0);
  for (int i = 0; i < kMembers; ++i) {
    const Json row = site.post("/api/db/vaults/select", "{}", tokens[i]).second[0];
    // Each acknowledged write took one revision, and nothing else did.
    EXPECT_EQ(row["rev"].get<int64_t>(), 1 + acknowledged[i].load()) << "member " << i;
  }
  const auto ms = [](auto a, auto b) { return std::chrono::duration_cast<std::chrono::milliseconds>(b - a).count(); };
  // The figures are printed, not checked, so a slow machine does not fail the test. The write time
  // also includes the vault inserts, and max(1, ...) avoids dividing by zero. At most 32 writers x
  // 40 turns x 2 requests = 2560 requests are counted, so the product with 1000 fits an int.
  std::cout << "[figures] " << GetParam() << ": " << kMembers << " concurrent sign-ins in " << ms(started, signedIn) << " ms; " << requests
            << " vault requests from " << kMembers * 2 << " writers in " << ms(signedIn, done) << " ms ("
            << (requests * 1000 / std::max<int64_t>(1, ms(signedIn, done))) << " per second); " << failures
            << " unanswered or refused\n";
}

INSTANTIATE_TEST_SUITE_P(Engines, Load, ::testing::ValuesIn(tb::testing::testEngines()),
                         [](const auto& info) { return info.param; });

}  // namespace
