// The accounts backend: the tables and remote functions the interface uses,
// each behind a fixed route with the row access rules checked in the same
// statement that reads or writes, and the e-mail sign-in with its sessions.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/base/json.h"
#include "server/accounts/database.h"

namespace tb::accounts {

// Who asks: a signed-in member, or nobody (empty id), and from where (the
// remote address, for throttling anonymous reads).
struct Caller {
  std::string userId;
  std::string email;
  std::string peer;
  bool signedIn() const { return !userId.empty(); }
};

// Delivers a sign-in code; throws std::runtime_error when it cannot.
using SendMail = std::function<void(const std::string& to, const std::string& code)>;
using NowMs = std::function<int64_t()>;

class Backend {
 public:
  // `secret` keys the stored hashes of e-mail codes (at least 32 bytes).
  Backend(Database& db, std::string secret, SendMail sendMail, NowMs now);

  // Table routes: `op` is select, insert, update or delete. Throws ApiError.
  Json table(const Caller& caller, std::string_view table, std::string_view op, const Json& body);
  // Remote functions. Throws ApiError.
  Json rpc(const Caller& caller, std::string_view name, const Json& body);

  // Sign-in by e-mail code. `peer` is the remote address, for throttling.
  void sendCode(const std::string& email, const std::string& peer);
  // A session: {access_token, refresh_token, expires_in, expires_at, user}.
  Json verifyCode(const std::string& email, const std::string& code);
  Json refresh(const std::string& refreshToken);
  // Ends the session of that access token (no error when already gone).
  void signOut(const std::string& accessToken);
  // Provider sign-in. A sign-in under way: its provider, the page's PKCE
  // challenge and the validated address the browser returns to.
  struct OAuthState {
    std::string provider, challenge, redirectTo;
  };
  // Keeps the state (hashed) for a short while. Throws ApiError when too many
  // wait, or `peer` (the remote address) started too many this hour.
  void rememberOAuthState(const std::string& state, const OAuthState& pending, const std::string& peer);
  // Takes the state back once; nothing when unknown, already used or expired.
  std::optional<OAuthState> takeOAuthState(const std::string& state);
  // Finds or makes the member with that verified address and gives a
  // one-time code (a UUID) bound to the page's challenge.
  std::string issueAuthCode(const std::string& verifiedEmail, const std::string& challenge);
  // Swaps a one-time code and the verifier of its challenge for a session.
  // Any attempt uses the code up. Throws ApiError.
  Json exchangeAuthCode(const std::string& code, const std::string& verifier);

  // The member behind a live access token.
  std::optional<Caller> authenticate(const std::string& accessToken);

  // Trimmed and lower-cased; nullopt when it does not look like an address.
  static std::optional<std::string> normaliseEmail(std::string_view text);

  Database& database() { return db_; }

 private:
  Json selectRows(const Caller& c, std::string_view table, const Json& body);
  Json insertRow(const Caller& c, std::string_view table, const Json& body);
  Json updateRows(const Caller& c, std::string_view table, const Json& body);
  Json deleteRows(const Caller& c, std::string_view table, const Json& body);
  Json newSession(Connection& t, const std::string& userId, const std::string& email);

  Database& db_;
  std::string secret_;
  SendMail sendMail_;
  NowMs now_;
};

}  // namespace tb::accounts
