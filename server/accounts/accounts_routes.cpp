// HTTP face of the backend. Fixed routes only:
//   POST /api/auth/otp {email}            POST /api/auth/verify {email, code}
//   POST /api/auth/token {refresh_token}  POST /api/auth/logout   GET /api/auth/user
//   POST /api/db/{table}/{select|insert|update|delete}   POST /api/rpc/{name}
//   GET  /api/auth/providers
//   with providers configured: POST /api/auth/oauth/start {provider, redirect_to,
//   code_challenge, code_challenge_method}, GET /api/auth/oauth/callback,
//   POST /api/auth/exchange {auth_code, code_verifier}
//   GET  /dev/mailbox (only with the development flag, only from loopback)
// Every refusal answers {message, code}; secrets never reach a log or a reply.
#include "server/accounts/accounts_routes.h"

#include <httplib.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "server/accounts/api_error.h"
#include "server/accounts/backend.h"
#include "server/accounts/limits.h"
#include "server/accounts/mail.h"
#include "server/accounts/oauth_flow.h"
#include "server/accounts/request_body.h"
#include "server/accounts/secrets.h"

namespace tb::accounts {

// Backend is built on the Database, and OAuthFlow on the Backend. Members are destroyed in reverse
// order, so keep these three in this sequence: each then goes before the one it refers to. mailbox
// and oauth stay null when not configured, and route registration tests them for that.
class AccountsService {
 public:
  std::unique_ptr<Database> db;
  std::unique_ptr<Backend> backend;
  std::unique_ptr<DevMailbox> mailbox;
  std::unique_ptr<OAuthFlow> oauth;
};

namespace {

constexpr const char* kSecretFile = "server-secret";

// Wall-clock milliseconds since the Unix epoch, not a steady clock, so times still compare after a
// restart. The backend and the development mailbox share it.
int64_t nowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// An unset variable and an empty one both come back as "", so callers treat them alike.
std::string env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

// Tries XDG_DATA_HOME, then HOME: with only HOME=/home/a the result is
// /home/a/.local/share/tallybird. With neither set, the folder is relative to the working
// directory.
std::string defaultDataDir() {
  if (auto xdg = env("XDG_DATA_HOME"); !xdg.empty()) return xdg + "/tallybird";
  if (auto home = env("HOME"); !home.empty()) return home + "/.local/share/tallybird";
  return "tallybird-data";
}

// The secret that keys stored code and token hashes: made once, readable by
// the owner only.
std::string loadOrMakeSecret(const std::filesystem::path& dir) {
  const auto path = dir / kSecretFile;
  std::ifstream in(path, std::ios::binary);
  std::string secret((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A missing file reads as an empty string, so it takes the same path as one that is too short: a
  // new secret replaces it. Hashes keyed with an earlier secret no longer match after that.
  if (secret.size() >= 32) return secret;
  secret = randomToken();
  // With this mask a newly created file gets mode 0600 instead of the usual 0644. The mask belongs
  // to the whole process, so it is put back right after the write.
  const mode_t old = umask(077);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << secret;
  // Closing flushes the buffer, so a full disk shows up in the stream state tested below rather
  // than going unnoticed.
  out.close();
  umask(old);
  if (!out) throw std::runtime_error("cannot write the server secret");
  return secret;
}

bool isLoopback(const std::string& address) {
  return address == "127.0.0.1" || address == "::1" || address.rfind("127.", 0) == 0 ||
         address == "::ffff:127.0.0.1";
}

void answer(httplib::Response& res, int status, const Json& body) {
  res.status = status;
  // Replies can carry account data such as the user's id and email, so caches are told not to keep
  // them.
  res.set_header("Cache-Control", "no-store");
  res.set_content(body.dump(), "application/json; charset=utf-8");
}

void answerError(httplib::Response& res, int status, const std::string& code, const std::string& message) {
  answer(res, status, Json{{"message", message}, {"code", code}});
}

std::string bearer(const httplib::Request& req) {
  const std::string h = req.get_header_value("Authorization");
  // Seven is the length of "Bearer " with its space, so a header with nothing after the scheme
  // yields "", the same as no header. Only these two spellings are recognised; "BEARER x" also
  // counts as no token.
  if (h.size() > 7 && (h.rfind("Bearer ", 0) == 0 || h.rfind("bearer ", 0) == 0)) return h.substr(7);
  return "";
}

// Reads the body up to the limit; false when it is larger. A body up to the
// drain limit is read to its end and dropped, so the client gets its 413
// instead of a reset connection; a larger one is not read at all.
bool readBody(const httplib::Request& req, const httplib::ContentReader& reader, std::string& body) {
  const std::string length = req.get_header_value("Content-Length");
  // The digit count is checked first, so stoull sees at most 12 characters and cannot overflow 64
  // bits. A request without Content-Length passes here and is limited by the counting below.
  if (!length.empty() && (length.size() > 12 || std::stoull(length) > limits::kMaxDrainBytes)) return false;
  bool tooLarge = false;
  size_t seen = 0;
  reader([&](const char* data, size_t n) {
    seen += n;
    // Returning false stops the reader; returning true past the smaller limit keeps it draining
    // while nothing more is stored.
    if (seen > limits::kMaxDrainBytes) return false;
    if (seen > limits::kMaxBodyBytes) {
      tooLarge = true;
      body.clear();
      return true;
    }
    body.append(data, n);
    return true;
  });
  // The second test is needed when one chunk jumps straight past the drain limit: the reader stops
  // before tooLarge is set, and only seen shows the excess.
  return !tooLarge && seen <= limits::kMaxBodyBytes;
}

using Handler = std::function<Json(const Caller&, const httplib::Request&, const Json&)>;

// Wraps a route: size limit, JSON parsing, the caller from the bearer token
// (a presented but dead token is refused, never treated as anonymous), and
// every failure as {message, code}.
httplib::Server::HandlerWithContentReader route(AccountsService& service, bool needsCaller, Handler handler) {
  return [&service, needsCaller, handler](const httplib::Request& req, httplib::Response& res,
                                          const httplib::ContentReader& reader) {
    std::string bytes;
    if (!readBody(req, reader, bytes)) {
      // Part of the body may still be unread on the connection, and those bytes would be taken for
      // the start of the next request if it were reused.
      res.set_header("Connection", "close");
      return answerError(res, 413, "payload_too_large", "request body is too large");
    }
    try {
      const Json body = parseRequestJson(bytes);
      Caller caller;
      const std::string token = bearer(req);
      if (!token.empty()) {
        // This runs even when needsCaller is false, so an optional token must still be live if it
        // is sent.
        auto found = service.backend->authenticate(token);
        if (!found) throw unauthorized("the access token is invalid or has expired");
        caller = *found;
      } else if (needsCaller) {
        throw unauthorized("sign in first (no access token)");
      }
      // Set after the assignment from authenticate, which replaces the whole Caller and would
      // overwrite an address set earlier. Anonymous callers get it too.
      caller.peer = req.remote_addr;
      answer(res, 200, handler(caller, req, body));
    } catch (const ApiError& e) {
      // The specific types are caught before std::exception, whose branch hides the reason. Only
      // an ApiError's own text reaches the client; database failures get fixed wording with the
      // engine's code.
      answerError(res, e.status, e.code, e.what());
    } catch (const DbError& e) {
      // Both constraint failures answer 409, because repeating the same request would fail again.
      // Other database errors answer 503, which invites a retry.
      if (e.code == kUniqueViolation) return answerError(res, 409, e.code, "duplicate key value");
      if (e.code == "23503") return answerError(res, 409, e.code, "the row it refers to does not exist");
      answerError(res, 503, e.code, "the database could not answer; try again");
    } catch (const std::exception&) {
      answerError(res, 500, "internal", "the server failed");
    }
  };
}

std::string textField(const Json& body, const char* name, size_t maxChars) {
  RequestBody read(body);
  std::string value = read.text(name, maxChars);
  read.done();
  return value;
}

// The callback is reached by the member's browser, so a sign-in it cannot
// trust ends on a page the member can read, with nothing to follow.
void answerRefusedSignIn(httplib::Response& res, int status, const std::string& reason) {
  std::string shown;
  // The reason becomes element text, so the characters that could open a tag or an entity are
  // replaced: "a<b&c" becomes "a&lt;b&amp;c".
  for (char ch : reason) shown += ch == '<' ? std::string("&lt;") : ch == '&' ? std::string("&amp;") : std::string(1, ch);
  res.status = status;
  res.set_header("Cache-Control", "no-store");
  // The callback's address carries sign-in parameters in its query; this keeps that address out of
  // the Referer header when the login link is followed.
  res.set_header("Referrer-Policy", "no-referrer");
  // The page has only plain markup, so no scripts, styles or images may load, and no other page
  // may frame it. An inline style added here would be blocked.
  res.set_header("Content-Security-Policy", "default-src 'none'; frame-ancestors 'none'");
  res.set_content(
      "<!doctype html><html lang=\"ko\"><head><meta charset=\"utf-8\"><meta name=\"robots\" content=\"noindex\">"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\"><title>로그인하지 못했어요 · Tallybird</title></head>"
      "<body><main><h1>로그인하지 못했어요</h1><p role=\"alert\">로그인 요청을 확인하지 못했어요. 이미 쓴 요청이거나, 10분이 "
      "지났거나, 주소가 바뀌었어요. 처음부터 다시 로그인해 주세요. 원래 오류: " +
          shown + "</p><p><a href=\"/login\">로그인 화면으로</a></p></main></body></html>",
      "text/html; charset=utf-8");
}

void installOAuthRoutes(httplib::Server& http, AccountsService& s) {
  http.Post("/api/auth/oauth/start", route(s, false, [&s](const Caller&, const httplib::Request& req, const Json& body) {
              RequestBody read(body);
              const std::string provider = read.text("provider", 40);
              const std::string redirectTo = read.text("redirect_to", 2048);
              const std::string challenge = read.text("code_challenge", 128);
              const std::string method = read.text("code_challenge_method", 16);
              read.done();
              return Json{{"url", s.oauth->start(provider, redirectTo, challenge, method, req.remote_addr)}};
            }));
  // Registered without route() because a browser arrives here by navigation: success must be a
  // redirect and failure a readable page, not JSON.
  http.Get(kOAuthCallbackPath, [&s](const httplib::Request& req, httplib::Response& res) {
    std::map<std::string, std::string> query;
    // emplace ignores a name that is already present, so a repeated parameter keeps its first
    // value: code=a&code=b passes on "a".
    for (const auto& [name, value] : req.params) query.emplace(name, value);
    try {
      res.set_header("Cache-Control", "no-store");
      res.set_redirect(s.oauth->finish(query), 302);
    } catch (const ApiError& e) {
      answerRefusedSignIn(res, e.status, e.what());
    } catch (const std::exception&) {
      answerRefusedSignIn(res, 500, "the server failed");
    }
  });
  http.Post("/api/auth/exchange", route(s, false, [&s](const Caller&, const httplib::Request&, const Json& body) {
              RequestBody read(body);
              const std::string code = read.text("auth_code", 64);
              // Read apart from the code: an exchange without it still spends the code.
              const std::string verifier = read.optionalText("code_verifier", 128).value_or("");
              read.done();
              return s.backend->exchangeAuthCode(code, verifier);
            }));
}

}  // namespace

// enabled and devMailbox are not read from the environment; they keep their struct defaults until
// the caller changes them.
AccountsSettings accountsSettingsFromEnvironment() {
  AccountsSettings s;
  s.dataDir = env("TB_DATA_DIR");
  if (s.dataDir.empty()) s.dataDir = defaultDataDir();
  s.databaseUrl = env("TB_DATABASE_URL");
  s.smtpUrl = env("TB_SMTP_URL");
  s.smtpPassword = env("TB_SMTP_PASSWORD");
  s.smtpFrom = env("TB_SMTP_FROM");
  s.secret = env("TB_SERVER_SECRET");
  s.oauth = oauthSettingsFromEnvironment();
  return s;
}

// Mail and provider settings are checked before the data folder or database is touched, so a
// configuration mistake leaves nothing behind on disk. Routes are added only after everything has
// opened, so a null return leaves the server without any of them.
std::shared_ptr<AccountsService> installAccounts(httplib::Server& http, const AccountsSettings& settings,
                                                 std::ostream& err) {
  auto service = std::make_shared<AccountsService>();
  SendMail send;
  // SMTP wins when both are configured: the mailbox is then never created, and its page is not
  // registered either.
  if (!settings.smtpUrl.empty()) {
    auto smtp = parseSmtpUrl(settings.smtpUrl);
    if (!smtp) {
      err << "TB_SMTP_URL 모양이 맞지 않아요 (smtp://사용자@호스트:포트, 비밀번호는 TB_SMTP_PASSWORD).\n";
      return nullptr;
    }
    if (settings.smtpFrom.find('@') == std::string::npos) {
      err << "메일을 보내려면 보내는 주소 TB_SMTP_FROM 이 필요해요.\n";
      return nullptr;
    }
    smtp->password = settings.smtpPassword;
    smtp->from = settings.smtpFrom;
    // Captures the settings by value, since the parsed ones go out of scope before the first code
    // is sent.
    send = [smtp = *smtp](const std::string& to, const std::string& code) {
      sendSmtp(smtp, to, codeMailSubject(), codeMailBody(code));
    };
  } else if (settings.devMailbox) {
    service->mailbox = std::make_unique<DevMailbox>();
    send = [box = service->mailbox.get()](const std::string& to, const std::string& code) {
      box->deliver(to, code, nowMs());
    };
  } else {
    // Without a way to deliver codes nobody can sign in; say so at start and on every request.
    err << "메일 서버(TB_SMTP_URL)가 없어서 로그인 코드를 보낼 수 없어요: 이대로는 아무도 로그인하지 못해요."
           " 이 컴퓨터에서 시험해 보려면 --dev-mailbox 를 붙여 주세요.\n";
    send = [](const std::string&, const std::string&) { throw std::runtime_error("no mail server configured"); };
  }
  if (auto problem = oauthSettingsProblem(settings.oauth)) {
    err << *problem << "\n";
    return nullptr;
  }
  try {
    // With the error_code overload a failure does not throw here. It surfaces later if the secret
    // file or SQLite needs the folder; with PostgreSQL and a given secret, neither does.
    std::error_code ec;
    std::filesystem::create_directories(settings.dataDir, ec);
    std::string secret = settings.secret.empty() ? loadOrMakeSecret(settings.dataDir) : settings.secret;
    // Mostly concerns a secret given in the settings, as a stored one was already measured when
    // loaded. 31 bytes are refused, 32 accepted.
    if (secret.size() < 32) {
      err << "TB_SERVER_SECRET 은 32자 이상이어야 해요.\n";
      return nullptr;
    }
    service->db = settings.databaseUrl.empty()
                      ? openSqlite((std::filesystem::path(settings.dataDir) / "accounts.sqlite").string())
                      : openPostgres(settings.databaseUrl);
    service->backend = std::make_unique<Backend>(*service->db, secret, send, nowMs);
    // Must follow the backend: OAuthFlow refers to it, and the secret is moved away here after the
    // backend has received it. With no providers oauth stays null, and the start, callback and
    // exchange routes do not exist.
    if (!settings.oauth.providers.empty())
      service->oauth = std::make_unique<OAuthFlow>(*service->backend, settings.oauth, std::move(secret));
  } catch (const std::exception& e) {
    // Connection strings may hold passwords; the reason is the engine's own text.
    err << "계정 저장소를 열지 못했어요: " << e.what() << "\n";
    return nullptr;
  }

  // The handlers hold this plain reference, not the shared_ptr, so the caller must keep the
  // returned pointer for as long as the server handles requests.
  AccountsService& s = *service;
  http.Post("/api/auth/otp", route(s, false, [&s](const Caller&, const httplib::Request& req, const Json& body) {
              s.backend->sendCode(textField(body, "email", limits::kMaxEmailChars), req.remote_addr);
              return Json::object();
            }));
  http.Post("/api/auth/verify", route(s, false, [&s](const Caller&, const httplib::Request&, const Json& body) {
              RequestBody read(body);
              const std::string email = read.text("email", limits::kMaxEmailChars);
              const std::string code = read.text("code", 16);
              read.done();
              return s.backend->verifyCode(email, code);
            }));
  // The client must leave out an expired access token when refreshing: route() would answer 401
  // for it before the refresh token is looked at.
  http.Post("/api/auth/token", route(s, false, [&s](const Caller&, const httplib::Request&, const Json& body) {
              return s.backend->refresh(textField(body, "refresh_token", limits::kMaxShortText));
            }));
  http.Post("/api/auth/logout", route(s, true, [&s](const Caller&, const httplib::Request& req, const Json&) {
              // The token is read again from the header; route() has already authenticated it, so
              // it is not empty here.
              s.backend->signOut(bearer(req));
              return Json::object();
            }));
  http.Get("/api/auth/user", [&s](const httplib::Request& req, httplib::Response& res) {
    const std::string token = bearer(req);
    // Without a token the backend is not asked at all; both cases then end in the same 401.
    auto caller = token.empty() ? std::nullopt : s.backend->authenticate(token);
    if (!caller) return answerError(res, 401, "401", "the access token is missing, invalid or expired");
    answer(res, 200, Json{{"id", caller->userId}, {"email", caller->email}});
  });
  // The pattern is the list of reachable tables and actions: /api/db/teams/select passes "teams"
  // and "select" to the backend. A new table stays unreachable until it is named here.
  http.Post(R"(/api/db/(vaults|teams|team_private|team_members|team_invites|team_writes|shares)/(select|insert|update|delete))",
            route(s, true, [&s](const Caller& caller, const httplib::Request& req, const Json& body) {
              return s.backend->table(caller, req.matches[1].str(), req.matches[2].str(), body);
            }));
  // Calls without a token are let through, so rpc can receive a Caller with nothing but peer
  // filled in. Names are lowercase letters and underscores, 1 to 40 long; one with a digit matches
  // no route.
  http.Post(R"(/api/rpc/([a-z_]{1,40}))",
            route(s, false, [&s](const Caller& caller, const httplib::Request& req, const Json& body) {
              return s.backend->rpc(caller, req.matches[1].str(), body);
            }));
  // Registered even without providers, when it answers an empty list, so the client need not tell
  // a missing route from an unconfigured one.
  http.Get("/api/auth/providers", [&s](const httplib::Request&, httplib::Response& res) {
    answer(res, 200, Json{{"providers", s.oauth ? s.oauth->providerIds() : std::vector<std::string>{}}});
  });
  if (s.oauth) installOAuthRoutes(http, s);
  if (s.mailbox) {
    http.Get("/dev/mailbox", [&s](const httplib::Request& req, httplib::Response& res) {
      // Other callers get a 404 rather than a 403, so the reply does not reveal that the mailbox
      // is switched on.
      if (!isLoopback(req.remote_addr)) return answerError(res, 404, "404", "not found");
      res.set_header("Cache-Control", "no-store");
      res.set_content(s.mailbox->page(), "text/html; charset=utf-8");
    });
  }
  return service;
}

}  // namespace tb::accounts
