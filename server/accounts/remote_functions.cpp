// The remote functions: team making and joining, account deletion and the
// share link's anonymous reads. Each runs in one transaction.
#include "server/accounts/api_error.h"
#include "server/accounts/backend.h"
#include "server/accounts/iso_time.h"
#include "server/accounts/limits.h"
#include "server/accounts/request_body.h"
#include "server/accounts/rows_json.h"
#include "server/accounts/secrets.h"

namespace tb::accounts {
namespace {

using limits::kMaxCiphertextChars;
using limits::kMaxShortText;

// Stops an anonymous call with 401. The handlers that use c.userId or c.email don't check again,
// so rpc must call this before it reaches them.
void requireSignedIn(const Caller& c) {
  if (!c.signedIn()) throw unauthorized("sign in first");
}

// Gives an array of rows, empty when the caller is in no team, so having no team is an ordinary
// answer and not an error.
Json myTeamMembership(Connection& t, const Caller& c) {
  return rowsJson(t.query("SELECT team_id, role, team_key, private_key FROM team_members WHERE user_id = ?",
                          {c.userId}));
}

// Writes three rows in the caller's transaction: the shared text in teams, the private text in
// team_private and the owner's own membership. A failure at any step undoes them all.
Json createTeam(Connection& t, const Caller& c, RequestBody& body, const std::string& now) {
  const int64_t format = body.integer("p_format");
  const std::string shared = body.text("p_team_ciphertext", kMaxCiphertextChars);
  const std::string privateText = body.text("p_private_ciphertext", kMaxCiphertextChars);
  const std::string teamKey = body.text("p_team_key", kMaxShortText);
  const std::string privateKey = body.text("p_private_key", kMaxShortText);
  // Refuses unread fields before anything is written; every field must be read above this call.
  body.done();
  if (format != 1) throw badRequest("p_format must be 1");
  // One account, one team: owners have a membership row too, so this covers both owning and having
  // joined.
  if (!t.query("SELECT 1 FROM team_members WHERE user_id = ?", {c.userId}).empty())
    throw ApiError(409, kUniqueViolation, "already in a team");
  const std::string id = randomUuid();
  Rows team = t.query("INSERT INTO teams (id, owner_id, rev, format, team_ciphertext, updated_at)"
                      " VALUES (?, ?, 1, ?, ?, ?) RETURNING id, rev, updated_at",
                      {id, c.userId, format, shared, now});
  t.query("INSERT INTO team_private (team_id, rev, ciphertext, updated_at) VALUES (?, 1, ?, ?)",
          {id, privateText, now});
  // The owner needs this row as much as any member: myTeamInvites joins through it to find the
  // owner's address, and the one-team checks look only here.
  t.query("INSERT INTO team_members (team_id, user_id, role, email, joined_at, team_key, private_key)"
          " VALUES (?, ?, 'owner', ?, ?, ?, ?)",
          {id, c.userId, c.email, now, teamKey, privateKey});
  // Holds what the first insert returned: the new id, rev 1 and updated_at, which the client could
  // not know beforehand.
  return rowsJson(team);
}

// Invitations are matched by e-mail address, since the invited person may have had no account when
// invited. The proof is left out of the columns, so the list alone is not enough to accept one.
Json myTeamInvites(Connection& t, const Caller& c, const std::string& now) {
  return rowsJson(t.query(
      "SELECT i.id, i.role, o.email AS owner_email, i.expires_at, i.team_key, i.private_key"
      " FROM team_invites i JOIN teams tm ON tm.id = i.team_id"
      " JOIN team_members o ON o.team_id = tm.id AND o.user_id = tm.owner_id"
      " WHERE i.email = ? AND i.expires_at > ? ORDER BY i.created_at, i.id",
      {c.email, now}));
}

// Turns an invitation into a membership. The address, the expiry and the proof must all hold
// before the caller learns anything about the invitation, and the insert and delete share one
// transaction, so a failed join leaves the invitation usable.
Json acceptTeamInvite(Connection& t, const Caller& c, RequestBody& body, const std::string& now) {
  const std::string id = body.text("p_id", kMaxShortText);
  const std::string proof = body.text("p_proof", kMaxShortText);
  const std::string teamKey = body.text("p_team_key", kMaxShortText);
  const auto privateKey = body.optionalText("p_private_key", kMaxShortText);
  body.done();
  Rows invite = t.query("SELECT team_id, role, proof FROM team_invites WHERE id = ? AND email = ? AND expires_at > ?",
                        {id, c.email, now});
  // One answer for a missing, foreign, expired or wrongly proven invitation.
  if (invite.empty() || !constantTimeEquals(textAt(invite, 0, 2), proof))
    throw ApiError(404, "P0002", "no such invitation");
  const std::string team = textAt(invite, 0, 0);
  const std::string role = textAt(invite, 0, 1);
  if (!t.query("SELECT 1 FROM team_members WHERE user_id = ?", {c.userId}).empty())
    throw ApiError(409, kUniqueViolation, "already in a team");
  // Only a manager's private key is stored. For any other role a key that was sent is dropped and
  // the column is null, as it is for a manager who sent none.
  const Value privateValue = role == "manager" && privateKey ? Value(*privateKey) : Value(nullptr);
  t.query("INSERT INTO team_members (team_id, user_id, role, email, joined_at, team_key, private_key)"
          " VALUES (?, ?, ?, ?, ?, ?, ?)",
          {team, c.userId, role, c.email, now, teamKey, privateValue});
  // Removing the row makes the invitation work once.
  t.query("DELETE FROM team_invites WHERE id = ?", {id});
  return team;
}

// Refuses while someone else is still in a team the caller owns; an owner who is alone takes the
// team along. Returns true when a user row was removed, false when it was already gone.
Json deleteMyAccount(Connection& t, const Caller& c) {
  Rows others = t.query("SELECT 1 FROM teams tm JOIN team_members m ON m.team_id = tm.id"
                        " WHERE tm.owner_id = ? AND m.user_id <> ?",
                        {c.userId, c.userId});
  if (!others.empty()) throw ApiError(409, "P0001", "TEAM_HAS_MEMBERS: the account owns a team with other members");
  // Matches nothing for a caller who owns no team, so no check is needed first.
  t.query("DELETE FROM teams WHERE owner_id = ?", {c.userId});
  // Memberships, vault, share links and sessions go with the user row.
  return !t.query("DELETE FROM users WHERE id = ? RETURNING id", {c.userId}).empty();
}

constexpr int64_t kHourMs = 60 * 60 * 1000;

// Counts one read of a link by a peer; throws 429 past either hourly limit.
// The throttle rows share the table of the sign-in sends (scope, at).
void countShareRead(Connection& t, const Caller& c, const std::string& id, int64_t nowMs) {
  const std::string hourAgo = isoTime(nowMs - kHourMs);
  // The prefixes keep these counts apart from the "email:" and "peer:" scopes that sendCode writes
  // to the same table.
  const std::string byPeer = "share-peer:" + c.peer, byLink = "share-link:" + id;
  // Must run before counting: the count below has no time condition and relies on old rows being
  // gone.
  t.query("DELETE FROM code_sends WHERE scope IN (?, ?) AND at < ?", {byPeer, byLink, hourAgo});
  const auto count = [&](const std::string& scope) {
    return std::get<int64_t>(t.query("SELECT COUNT(*) FROM code_sends WHERE scope = ?", {scope}).rows[0][0]);
  };
  // With 60 reads of a link in the last hour, from whatever peers, the next is refused until the
  // oldest passes an hour. The throw rolls back, so a refused read is not counted itself.
  if (count(byPeer) >= limits::kShareReadsPerPeerPerHour || count(byLink) >= limits::kShareReadsPerLinkPerHour)
    throw ApiError(429, "over_request_rate_limit", "too many link reads; try again later");
  const std::string now = isoTime(nowMs);
  t.query("INSERT INTO code_sends (scope, at) VALUES (?, ?), (?, ?)", {byPeer, now, byLink, now});
}

Json getShare(Connection& t, const Caller& c, RequestBody& body, int64_t nowMs) {
  const std::string id = body.text("p_id", kMaxShortText);
  body.done();
  // Counted before the lookup, so guesses at unknown ids use up the peer's allowance too. An
  // unknown or expired link then gives an empty array.
  countShareRead(t, c, id, nowMs);
  const std::string now = isoTime(nowMs);
  return rowsJson(t.query(
      "SELECT kdf, ciphertext, expires_at, acked_at, updated_at FROM shares WHERE id = ? AND expires_at > ?",
      {id, now}));
}

// The proof is checked in constant time, outside the statement.
bool shareProofHolds(Connection& t, const std::string& id, const std::string& proof, const std::string& now) {
  Rows row = t.query("SELECT proof FROM shares WHERE id = ? AND expires_at > ?", {id, now});
  // A null proof never matches; without this test textAt would throw on it.
  if (row.empty() || !std::holds_alternative<std::string>(row.rows[0][0])) return false;
  return constantTimeEquals(textAt(row, 0, 0), proof);
}

// Returns false for an unknown or expired link and for a wrong proof alike. The first opening time
// is set once and kept by COALESCE, while the last time and the count move with each call.
Json markShareOpened(Connection& t, RequestBody& body, const std::string& now) {
  const std::string id = body.text("p_id", kMaxShortText);
  const std::string proof = body.text("p_proof", kMaxShortText);
  body.done();
  if (!shareProofHolds(t, id, proof, now)) return false;
  t.query("UPDATE shares SET first_opened_at = COALESCE(first_opened_at, ?), last_opened_at = ?,"
          " open_count = open_count + 1 WHERE id = ?",
          {now, now, id});
  return true;
}

Json ackShare(Connection& t, RequestBody& body, const std::string& now) {
  const std::string id = body.text("p_id", kMaxShortText);
  const std::string proof = body.text("p_proof", kMaxShortText);
  // Compared as text with updated_at, so the client must send back exactly what get_share gave;
  // such a time has 24 characters.
  const std::string seen = body.text("p_seen", 40);
  body.done();
  if (!shareProofHolds(t, id, proof, now)) return nullptr;
  // Only the content the viewer saw can be acknowledged.
  Rows rows = t.query("UPDATE shares SET acked_at = ? WHERE id = ? AND updated_at = ? RETURNING acked_at",
                      {now, id, seen});
  // Null also when the content changed after the viewer loaded it, so the client should load the
  // share again.
  if (rows.empty()) return nullptr;
  return textAt(rows, 0, 0);
}

}  // namespace

Json Backend::rpc(const Caller& caller, std::string_view name, const Json& json) {
  // Built outside the transaction, so a body that is not an object is refused before one begins.
  RequestBody body(json);
  const int64_t nowMs = now_();
  const std::string now = isoTime(nowMs);
  return inTransaction(db_, [&](Connection& t) -> Json {
    // The three share functions come before the sign-in check because link holders have no
    // account.
    if (name == "get_share") return getShare(t, caller, body, nowMs);
    if (name == "mark_share_opened") return markShareOpened(t, body, now);
    if (name == "ack_share") return ackShare(t, body, now);
    // An unknown name gets 404 even from an anonymous caller. The last return below deletes the
    // account, so a name added to this list needs its own branch ahead of it.
    if (name != "my_team_membership" && name != "create_team" && name != "my_team_invites" &&
        name != "accept_team_invite" && name != "delete_my_account")
      throw ApiError(404, "PGRST202", "no such function");
    requireSignedIn(caller);
    if (name == "create_team") return createTeam(t, caller, body, now);
    if (name == "accept_team_invite") return acceptTeamInvite(t, caller, body, now);
    // The remaining functions take no arguments, so any field at all is refused.
    body.done();
    if (name == "my_team_membership") return myTeamMembership(t, caller);
    if (name == "my_team_invites") return myTeamInvites(t, caller, now);
    return deleteMyAccount(t, caller);
  });
}

}  // namespace tb::accounts
