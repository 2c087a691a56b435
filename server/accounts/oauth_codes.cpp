// The stored side of provider sign-in: states waiting for the provider's
// answer and the one-time codes the page swaps for a session. Both are kept
// as keyed hashes, used once, and expire; taking one is a single DELETE …
// RETURNING, so two parallel uses cannot both succeed.
#include "server/accounts/api_error.h"
#include "server/accounts/backend.h"
#include "server/accounts/iso_time.h"
#include "server/accounts/limits.h"
#include "server/accounts/pkce.h"
#include "server/accounts/rows_json.h"
#include "server/accounts/secrets.h"

namespace tb::accounts {
namespace {

constexpr int64_t kHourMs = 60 * 60 * 1000;

}  // namespace

// Purge, counting and both inserts share one transaction. The two limits are checked before
// anything is inserted, so a refused start adds neither a counter row nor a state.
void Backend::rememberOAuthState(const std::string& state, const OAuthState& pending, const std::string& peer) {
  const int64_t nowMs = now_();
  const ApiError tooMany(429, "over_request_rate_limit", "too many sign-ins were started; try again later");
  inTransaction(db_, [&](Connection& t) {
    // Expired states go first, otherwise abandoned sign-ins would still count towards the cap on
    // waiting states below.
    t.query("DELETE FROM oauth_states WHERE expires_at <= ?", {isoTime(nowMs)});
    // The prefix keeps these rows apart from other scopes in code_sends. The window slides: a
    // start stops counting once it is more than an hour old.
    const std::string byPeer = "oauth-peer:" + peer, hourAgo = isoTime(nowMs - kHourMs);
    t.query("DELETE FROM code_sends WHERE scope = ? AND at < ?", {byPeer, hourAgo});
    Rows fromPeer = t.query("SELECT COUNT(*) FROM code_sends WHERE scope = ?", {byPeer});
    // With a limit of N, the Nth start within the hour finds N - 1 rows and passes, and the next
    // one is refused.
    if (std::get<int64_t>(fromPeer.rows[0][0]) >= limits::kOAuthStartsPerPeerPerHour) throw tooMany;
    Rows waiting = t.query("SELECT COUNT(*) FROM oauth_states");
    if (std::get<int64_t>(waiting.rows[0][0]) >= limits::kMaxPendingOAuthStates) throw tooMany;
    // The start is counted apart from the state, so finishing a sign-in, which deletes the state,
    // does not give the peer its allowance back.
    t.query("INSERT INTO code_sends (scope, at) VALUES (?, ?)", {byPeer, isoTime(nowMs)});
    // takeOAuthState must hash the same "state:" text with the same secret, or it finds no row.
    t.query("INSERT INTO oauth_states (state_hash, provider, challenge, redirect_to, expires_at) VALUES (?, ?, ?, ?, ?)",
            {keyedHash(secret_, "state:" + state), pending.provider, pending.challenge, pending.redirectTo,
             isoTime(nowMs + limits::kOAuthStateLifeMs)});
  });
}

std::optional<Backend::OAuthState> Backend::takeOAuthState(const std::string& state) {
  Rows taken = db_.connection().query(
      "DELETE FROM oauth_states WHERE state_hash = ? RETURNING provider, challenge, redirect_to, expires_at",
      {keyedHash(secret_, "state:" + state)});
  // The DELETE does not look at the expiry, so a late state is removed as well and refused here.
  // Column 3 is expires_at, compared as text; a time equal to now already counts as expired.
  if (taken.empty() || textAt(taken, 0, 3) <= isoTime(now_())) return std::nullopt;
  return OAuthState{textAt(taken, 0, 0), textAt(taken, 0, 1), textAt(taken, 0, 2)};
}

std::string Backend::issueAuthCode(const std::string& verifiedEmail, const std::string& challenge) {
  const auto email = normaliseEmail(verifiedEmail);
  if (!email) throw badRequest("the provider's e-mail is not an address");
  const int64_t nowMs = now_();
  const std::string code = randomUuid();
  inTransaction(db_, [&](Connection& t) {
    t.query("DELETE FROM auth_codes WHERE expires_at <= ?", {isoTime(nowMs)});
    // The same address signs in to the same member, whichever way it came.
    t.query("INSERT INTO users (id, email, created_at) VALUES (?, ?, ?) ON CONFLICT (email) DO NOTHING",
            {randomUuid(), *email, isoTime(nowMs)});
    // The insert does nothing for a known address, so the id is read back instead of using the
    // fresh UUID, which may never have been stored.
    Rows user = t.query("SELECT id FROM users WHERE email = ?", {*email});
    // The page's challenge is stored with the code; exchangeAuthCode later demands the verifier
    // that belongs to it.
    t.query("INSERT INTO auth_codes (code_hash, user_id, challenge, expires_at) VALUES (?, ?, ?, ?)",
            {keyedHash(secret_, "auth-code:" + code), textAt(user, 0, 0), challenge,
             isoTime(nowMs + limits::kAuthCodeLifeMs)});
  });
  return code;
}

Json Backend::exchangeAuthCode(const std::string& code, const std::string& verifier) {
  const std::string now = isoTime(now_());
  // The outcome is returned from the transaction, not thrown inside it, so that the DELETE stands
  // even when the verifier is wrong.
  enum class Outcome { Unknown, NoVerifier, WrongVerifier, Right };
  Json session;
  const Outcome outcome = inTransaction(db_, [&](Connection& t) {
    Rows taken = t.query(
        "DELETE FROM auth_codes WHERE code_hash = ? AND expires_at > ? RETURNING user_id, challenge",
        {keyedHash(secret_, "auth-code:" + code), now});
    if (taken.empty()) return Outcome::Unknown;
    if (!isPkceVerifier(verifier)) return Outcome::NoVerifier;
    if (!constantTimeEquals(pkceChallenge(verifier), textAt(taken, 0, 1))) return Outcome::WrongVerifier;
    const std::string userId = textAt(taken, 0, 0);
    // A code whose member no longer exists is answered like an unknown one.
    Rows user = t.query("SELECT email FROM users WHERE id = ?", {userId});
    if (user.empty()) return Outcome::Unknown;
    session = newSession(t, userId, textAt(user, 0, 0));
    return Outcome::Right;
  });
  // The code is spent in every case: whoever holds it without the verifier
  // cannot try again, and the rightful page starts over.
  if (outcome == Outcome::Unknown)
    throw ApiError(400, "flow_state_not_found", "the code is unknown, already used or expired");
  if (outcome == Outcome::NoVerifier) throw ApiError(400, "bad_code_verifier", "the code verifier is missing or malformed");
  if (outcome == Outcome::WrongVerifier)
    throw ApiError(400, "bad_code_verifier", "the code verifier does not match the sign-in that made this code");
  return session;
}

}  // namespace tb::accounts
