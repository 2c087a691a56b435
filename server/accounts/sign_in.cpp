// Sign-in by a six-digit code sent by e-mail, and the sessions it opens.
// Codes and tokens are stored only as keyed hashes; a code lives ten minutes,
// takes five tries and works once; refresh tokens rotate on every use, and a
// refresh token used twice ends its session (someone copied it).
#include <stdexcept>
#include <string>

#include "server/accounts/api_error.h"
#include "server/accounts/backend.h"
#include "server/accounts/iso_time.h"
#include "server/accounts/limits.h"
#include "server/accounts/rows_json.h"
#include "server/accounts/secrets.h"

namespace tb::accounts {
namespace {

constexpr int64_t kHourMs = 60 * 60 * 1000;

// The send limits share one status and code; only the message tells them apart.
ApiError tooMany(const std::string& message) { return {429, "over_email_send_rate_limit", message}; }

// Empty text is not digits, although the loop finds nothing wrong with it.
bool isDigits(std::string_view s) {
  for (char ch : s)
    if (ch < '0' || ch > '9') return false;
  return !s.empty();
}

}  // namespace

Backend::Backend(Database& db, std::string secret, SendMail sendMail, NowMs now)
    : db_(db), secret_(std::move(secret)), sendMail_(std::move(sendMail)), now_(std::move(now)) {
  // Tests the member, because the parameter has already been moved from.
  if (secret_.size() < 32) throw std::invalid_argument("the server secret needs at least 32 bytes");
}

std::optional<std::string> Backend::normaliseEmail(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  if (text.empty() || text.size() > limits::kMaxEmailChars) return std::nullopt;
  std::string out;
  for (char ch : text) {
    // Plain char may be signed; without the cast, bytes from 0x80 up would be negative and fail
    // the control test below.
    const auto u = static_cast<unsigned char>(ch);
    // No spaces, controls or header breaks: the address goes into a mail header.
    if (u <= 0x20 || u == 0x7f || ch == '<' || ch == '>' || ch == ',' || ch == ';') return std::nullopt;
    out += (ch >= 'A' && ch <= 'Z') ? static_cast<char>(ch - 'A' + 'a') : ch;
  }
  const size_t at = out.find('@');
  // Exactly one "@" with something on both sides: "a@b" passes, while "@b", "a@" and "a@b@c" do
  // not.
  if (at == std::string::npos || at == 0 || at + 1 >= out.size() || out.find('@', at + 1) != std::string::npos)
    return std::nullopt;
  return out;
}

// Checks the limits and stores the hashed code in one transaction, then mails the code after the
// commit. The transaction is thus not held open while a mail server answers, and the code can
// already be verified when the mail arrives.
void Backend::sendCode(const std::string& emailText, const std::string& peer) {
  const auto email = normaliseEmail(emailText);
  if (!email) throw badRequest("이메일 주소 모양이 아니에요");
  const int64_t nowMs = now_();
  const std::string now = isoTime(nowMs), hourAgo = isoTime(nowMs - kHourMs);
  const std::string code = randomDigits(limits::kCodeDigits);
  inTransaction(db_, [&](Connection& t) {
    // Clears old rows of every scope, share reads included. That works because those are counted
    // by the hour too; a scope with a longer window would lose rows here.
    t.query("DELETE FROM code_sends WHERE at < ?", {hourAgo});
    const std::string byAddress = "email:" + *email, byPeer = "peer:" + peer;
    Rows sent = t.query("SELECT at FROM code_sends WHERE scope = ? AND at >= ? ORDER BY at DESC", {byAddress, hourAgo});
    // Row 0 is the newest send. After one at 12:00:00.000, a request at 12:00:59.999 is refused
    // and one at 12:01:00.000 passes. The dereference relies on times in this table being written
    // by isoTime.
    if (!sent.empty() && *parseIsoTime(textAt(sent, 0, 0)) > nowMs - limits::kSendGapMs)
      throw tooMany("코드는 1분에 한 번만 보낼 수 있어요");
    if (static_cast<int>(sent.rows.size()) >= limits::kSendsPerAddressPerHour)
      throw tooMany("이 이메일로는 한 시간에 코드를 " + std::to_string(limits::kSendsPerAddressPerHour) + "번까지 보낼 수 있어요");
    Rows fromPeer = t.query("SELECT COUNT(*) FROM code_sends WHERE scope = ? AND at >= ?", {byPeer, hourAgo});
    if (std::get<int64_t>(fromPeer.rows[0][0]) >= limits::kSendsPerPeerPerHour)
      throw tooMany("한 접속 주소에서는 한 시간에 코드를 " + std::to_string(limits::kSendsPerPeerPerHour) + "번까지 받을 수 있어요");
    // One row per limit, written before the mail goes out, so a send that fails still counts.
    t.query("INSERT INTO code_sends (scope, at) VALUES (?, ?), (?, ?)", {byAddress, now, byPeer, now});
    // An address has one code at a time: a new one replaces the old and starts its tries at zero.
    // The address is part of the hashed text, so equal digits for two addresses give different
    // hashes.
    t.query("INSERT INTO email_codes (email, code_hash, expires_at, tries) VALUES (?, ?, ?, 0)"
            " ON CONFLICT (email) DO UPDATE SET code_hash = excluded.code_hash,"
            " expires_at = excluded.expires_at, tries = 0",
            {*email, keyedHash(secret_, "code:" + *email + ":" + code), isoTime(nowMs + limits::kCodeLifeMs)});
  });
  try {
    sendMail_(*email, code);
  } catch (const std::exception&) {
    // The reason may carry server replies; the caller learns only that it failed.
    db_.connection().query("DELETE FROM email_codes WHERE email = ?", {*email});
    throw ApiError(502, "email_send_failed", "메일 서버가 없거나 코드 메일을 받지 않았어요");
  }
}

// Failures inside the transaction are returned as an Outcome and thrown only after it. A throw
// inside would roll back the counted try and allow unlimited guesses.
Json Backend::verifyCode(const std::string& emailText, const std::string& code) {
  const auto email = normaliseEmail(emailText);
  if (!email) throw badRequest("이메일 주소 모양이 아니에요");
  if (code.size() != static_cast<size_t>(limits::kCodeDigits) || !isDigits(code))
    throw badRequest("코드는 숫자 " + std::to_string(limits::kCodeDigits) + "자리예요");
  const std::string now = isoTime(now_());
  enum class Outcome { NoCode, Expired, TriedOut, Wrong, Right };
  Json session;
  const Outcome outcome = inTransaction(db_, [&](Connection& t) {
    // Counting the try and reading the code is one statement: parallel
    // guesses cannot share a try.
    Rows live = t.query("UPDATE email_codes SET tries = tries + 1"
                        " WHERE email = ? AND expires_at > ? AND tries < ? RETURNING code_hash",
                        {*email, now, static_cast<int64_t>(limits::kCodeMaxTries)});
    if (live.empty()) {
      // Say why, so the form can tell the operator what to do next.
      Rows dead = t.query("SELECT expires_at, tries FROM email_codes WHERE email = ?", {*email});
      if (dead.empty()) return Outcome::NoCode;
      // ISO times order as text, so a plain comparison is enough. Expiry is tested first: a code
      // that is both too old and tried out is reported as expired.
      return textAt(dead, 0, 0) <= now ? Outcome::Expired : Outcome::TriedOut;
    }
    const std::string presented = keyedHash(secret_, "code:" + *email + ":" + code);
    if (!constantTimeEquals(textAt(live, 0, 0), presented)) return Outcome::Wrong;
    // Removing the code before opening the session makes it work once; if no row comes back, the
    // code was already taken and no session is made.
    if (t.query("DELETE FROM email_codes WHERE email = ? AND code_hash = ? RETURNING email", {*email, presented})
            .empty())
      return Outcome::NoCode;
    // First sign-in creates the member. For a known address the new UUID is discarded and the
    // existing id stays, which is why the id is read back afterwards.
    t.query("INSERT INTO users (id, email, created_at) VALUES (?, ?, ?) ON CONFLICT (email) DO NOTHING",
            {randomUuid(), *email, now});
    Rows user = t.query("SELECT id FROM users WHERE email = ?", {*email});
    session = newSession(t, textAt(user, 0, 0), *email);
    return Outcome::Right;
  });
  if (outcome == Outcome::NoCode) throw ApiError(400, "otp_used", "기다리는 코드가 없어요. 이미 썼거나 보낸 적이 없어요");
  if (outcome == Outcome::Expired) throw ApiError(400, "otp_expired", "보낸 지 " + std::to_string(limits::kCodeLifeMs / 60000) + "분이 지난 코드예요");
  if (outcome == Outcome::TriedOut) throw ApiError(400, "otp_attempts", "틀린 입력이 " + std::to_string(limits::kCodeMaxTries) + "번이라 더 쓸 수 없는 코드예요");
  if (outcome == Outcome::Wrong) throw ApiError(400, "otp_invalid", "보낸 코드와 달라요");
  return session;
}

// Runs on the caller's connection, so the session is committed or undone with the step that earned
// it. The plain tokens exist only in this reply; the table gets their hashes.
Json Backend::newSession(Connection& t, const std::string& userId, const std::string& email) {
  const int64_t nowMs = now_();
  const std::string access = randomToken(), refresh = randomToken();
  t.query("INSERT INTO sessions (id, user_id, access_hash, access_expires_at, refresh_hash, refresh_expires_at,"
          " created_at) VALUES (?, ?, ?, ?, ?, ?, ?)",
          {randomUuid(), userId, keyedHash(secret_, "access:" + access), isoTime(nowMs + limits::kAccessLifeMs),
           keyedHash(secret_, "refresh:" + refresh), isoTime(nowMs + limits::kRefreshLifeMs), isoTime(nowMs)});
  Json out = Json::object();
  out["access_token"] = access;
  out["token_type"] = "bearer";
  // Both are in seconds: 900 for a fifteen-minute token, and the Unix time at which it ends.
  out["expires_in"] = limits::kAccessLifeMs / 1000;
  out["expires_at"] = (nowMs + limits::kAccessLifeMs) / 1000;
  out["refresh_token"] = refresh;
  out["user"] = Json{{"id", userId}, {"email", email}};
  return out;
}

// Replaces both tokens in the existing session row, so the earlier access token stops working at
// once, and the refresh life starts again from now. As in verifyCode, outcomes are thrown after
// the commit; otherwise the deletion of a reused session would be rolled back.
Json Backend::refresh(const std::string& refreshToken) {
  const int64_t nowMs = now_();
  const std::string presented = keyedHash(secret_, "refresh:" + refreshToken);
  enum class Outcome { Rotated, Reused, Unknown };
  Json session;
  const Outcome outcome = inTransaction(db_, [&](Connection& t) {
    const std::string access = randomToken(), next = randomToken();
    // Rotation is a compare-and-set on the token itself: of two parallel
    // refreshes with one token, one wins and the other counts as reuse.
    Rows rotated = t.query(
        "UPDATE sessions SET access_hash = ?, access_expires_at = ?, refresh_hash = ?,"
        " previous_refresh_hash = refresh_hash, refresh_expires_at = ?"
        " WHERE refresh_hash = ? AND refresh_expires_at > ? RETURNING user_id",
        {keyedHash(secret_, "access:" + access), isoTime(nowMs + limits::kAccessLifeMs),
         keyedHash(secret_, "refresh:" + next), isoTime(nowMs + limits::kRefreshLifeMs), presented, isoTime(nowMs)});
    if (rotated.empty()) {
      // The update keeps the hash it replaced, so a match here means the token was already traded
      // in. The whole session goes, including the tokens of whoever traded it first.
      return t.query("DELETE FROM sessions WHERE previous_refresh_hash = ? RETURNING id", {presented}).empty()
                 ? Outcome::Unknown
                 : Outcome::Reused;
    }
    const std::string userId = textAt(rotated, 0, 0);
    Rows user = t.query("SELECT email FROM users WHERE id = ?", {userId});
    session = Json::object();
    session["access_token"] = access;
    session["token_type"] = "bearer";
    session["expires_in"] = limits::kAccessLifeMs / 1000;
    session["expires_at"] = (nowMs + limits::kAccessLifeMs) / 1000;
    session["refresh_token"] = next;
    session["user"] = Json{{"id", userId}, {"email", textAt(user, 0, 0)}};
    return Outcome::Rotated;
  });
  if (outcome == Outcome::Reused) throw unauthorized("이미 쓴 갱신 토큰이라 로그인을 끝냈어요. 다시 로그인해 주세요");
  if (outcome == Outcome::Unknown) throw unauthorized("갱신 토큰이 맞지 않아요. 다시 로그인해 주세요");
  return session;
}

void Backend::signOut(const std::string& accessToken) {
  // Deleting the row ends the refresh token as well. Expiry is not tested, so a lapsed access
  // token can still sign out its session.
  db_.connection().query("DELETE FROM sessions WHERE access_hash = ?", {keyedHash(secret_, "access:" + accessToken)});
}

// An unknown, expired or rotated token gives nothing rather than an error.
std::optional<Caller> Backend::authenticate(const std::string& accessToken) {
  Rows rows = db_.connection().query(
      "SELECT s.user_id, u.email FROM sessions s JOIN users u ON u.id = s.user_id"
      " WHERE s.access_hash = ? AND s.access_expires_at > ?",
      {keyedHash(secret_, "access:" + accessToken), isoTime(now_())});
  if (rows.empty()) return std::nullopt;
  // The peer is left empty because the session does not hold it; the caller has to fill it in
  // before rpc counts share reads by it.
  return Caller{textAt(rows, 0, 0), textAt(rows, 0, 1), {}};
}

}  // namespace tb::accounts
