// The fixed table routes. Every statement carries its own access rule, so a
// row the caller may not touch is neither read nor written: selects give no
// rows, updates and deletes change none ("stale or not allowed"), inserts are
// refused with 42501. Revisions move by compare-and-set in the same statement.
#include <algorithm>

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

// Membership tests, each taking the caller's id as its one parameter.
std::string isMember(const char* teamColumn) {
  // The column name is pasted into the SQL as text, so callers pass literals such as "teams.id".
  // The inner table goes by the alias m, which lets "team_members.team_id" still mean the outer
  // row when the statement itself runs on team_members.
  return std::string("EXISTS (SELECT 1 FROM team_members m WHERE m.team_id = ") + teamColumn + " AND m.user_id = ?)";
}
// Same test as isMember but narrowed by role: a member whose role is 'staff' fails it, so a select
// gives them no rows and an update changes none.
std::string readsPrivate(const char* teamColumn) {
  return std::string("EXISTS (SELECT 1 FROM team_members m WHERE m.team_id = ") + teamColumn +
         " AND m.user_id = ? AND m.role IN ('owner', 'manager'))";
}
// Goes by teams.owner_id, not by the role stored in team_members. Also accepts "?" in place of a
// column, and the team id must then be bound just before the caller's id.
std::string isOwner(const char* teamColumn) {
  return std::string("EXISTS (SELECT 1 FROM teams o WHERE o.id = ") + teamColumn + " AND o.owner_id = ?)";
}

// Takes the kdf object as JSON text, which is how it is stored. The limit applies to the
// serialised text, so keys, quotes and braces count towards it too.
std::string descriptor(RequestBody& body) {
  std::string text = body.object("kdf").dump();
  if (text.size() > kMaxShortText) throw badRequest("kdf is too long");
  return text;
}

// An absent optional becomes SQL NULL. Updates pair that with COALESCE to keep the old value;
// inserts store the NULL.
Value orNull(const std::optional<std::string>& v) { return v ? Value(*v) : Value(nullptr); }
Value orNull(const std::optional<int64_t>& v) { return v ? Value(*v) : Value(nullptr); }

// For tables that exist but do not take this operation. Unknown table names get the 404 with 42P01
// at the end of each method instead.
[[noreturn]] void noSuchOperation(std::string_view table, std::string_view op) {
  throw notAllowed(std::string(op) + " on " + std::string(table) + " is not allowed");
}

// The order matters to the vault insert: its VALUES list is positional, with a literal 1 in the
// place of rev. Adding or moving a column here means changing that list and its parameters as
// well.
constexpr const char* kVaultColumns =
    "user_id, rev, format, kdf, key_by_pass, key_by_recovery, ciphertext, updated_at";
constexpr const char* kTeamColumns = "id, owner_id, rev, format, team_ciphertext, updated_at";

}  // namespace

// The sign-in test comes before the dispatch because the four methods below do not repeat it: they
// bind the caller's userId straight into their access conditions.
Json Backend::table(const Caller& caller, std::string_view table, std::string_view op, const Json& body) {
  if (!caller.signedIn()) throw unauthorized("sign in first");
  if (op == "select") return selectRows(caller, table, body);
  if (op == "insert") return insertRow(caller, table, body);
  if (op == "update") return updateRows(caller, table, body);
  if (op == "delete") return deleteRows(caller, table, body);
  throw ApiError(404, "404", "no such operation");
}

// Each branch reads its fields, calls body.done(), and only then queries. The shares branch builds
// its own array; the others leave their rows for the shared rowsJson at the end.
Json Backend::selectRows(const Caller& c, std::string_view table, const Json& json) {
  RequestBody body(json);
  const std::string now = isoTime(now_());
  Connection& db = db_.connection();
  Rows rows;
  // No id is taken from the request: the vault is found by the caller's own userId, so there is no
  // way to ask for another user's.
  if (table == "vaults") {
    body.done();
    rows = db.query(std::string("SELECT ") + kVaultColumns + " FROM vaults WHERE user_id = ?", {c.userId});
  } else if (table == "teams") {
    const std::string id = body.text("id", kMaxShortText);
    body.done();
    rows = db.query(std::string("SELECT ") + kTeamColumns + " FROM teams WHERE id = ? AND " + isMember("teams.id"),
                    {id, c.userId});
  } else if (table == "team_private") {
    const std::string team = body.text("team_id", kMaxShortText);
    body.done();
    rows = db.query("SELECT team_id, rev, ciphertext, updated_at FROM team_private WHERE team_id = ? AND " +
                        readsPrivate("team_private.team_id"),
                    {team, c.userId});
  } else if (table == "team_members") {
    // The team id is bound third, after two copies of the caller's id for the CASE columns. A CASE
    // without ELSE gives NULL, so other members' rows still appear, with both key columns empty.
    const std::string team = body.text("team_id", kMaxShortText);
    body.done();
    // Wrapped keys open only under their own member's vault key; each sees just their own.
    rows = db.query(
        "SELECT team_id, user_id, role, email, joined_at,"
        " CASE WHEN user_id = ? THEN team_key END AS team_key,"
        " CASE WHEN user_id = ? THEN private_key END AS private_key"
        " FROM team_members WHERE team_id = ? AND " +
            isMember("team_members.team_id") + " ORDER BY joined_at, user_id",
        {c.userId, c.userId, team, c.userId});
  } else if (table == "team_invites") {
    // Only the owner sees invitations, and expired ones are left out. The selected columns omit
    // the wrapped keys and the proof. Expiry is compared with text from isoTime, the same function
    // that wrote it on insert.
    const std::string team = body.text("team_id", kMaxShortText);
    body.done();
    rows = db.query("SELECT id, team_id, email, role, created_at, expires_at FROM team_invites"
                    " WHERE team_id = ? AND expires_at > ? AND " +
                        isOwner("team_invites.team_id") + " ORDER BY created_at, id",
                    {team, now, c.userId});
  } else if (table == "team_writes") {
    const std::string team = body.text("team_id", kMaxShortText);
    const auto since = body.optionalText("since", 40);
    body.done();
    std::string from;
    // The time is parsed and written out again through isoTime, so that it has the same form as
    // the stored `at` values it is compared with in SQL.
    if (since) {
      const auto at = parseIsoTime(*since);
      if (!at) throw badRequest("since is not an ISO time");
      from = isoTime(*at);
    }
    // The bound is inclusive: a write made exactly at `since` is returned again, so a polling
    // client must expect repeats. Newest come first, so when more rows match than the limit allows
    // it is the oldest that are cut off.
    rows = db.query("SELECT id, team_id, email, at, rev FROM team_writes WHERE team_id = ? AND at >= ? AND " +
                        isMember("team_writes.team_id") + " ORDER BY at DESC, rev DESC LIMIT " +
                        std::to_string(limits::kMaxTeamWrites),
                    {team, from, c.userId});
  } else if (table == "shares") {
    const auto ids = body.texts("ids", limits::kMaxSelectIds, kMaxShortText);
    body.done();
    Json out = Json::array();
    // One query per id keeps the answer in the order asked. An id that is missing or belongs to
    // someone else is skipped without an error: three ids with one unknown give two entries, so
    // match them by id and not by position.
    for (const auto& id : ids) {
      Rows one = db.query(
          "SELECT id, proof, first_opened_at, last_opened_at, open_count, acked_at FROM shares"
          " WHERE id = ? AND owner_id = ?",
          {id, c.userId});
      if (!one.empty()) out.push_back(rowJson(one, 0));
    }
    return out;
  } else {
    throw ApiError(404, "42P01", "no such table");
  }
  return rowsJson(rows);
}

Json Backend::insertRow(const Caller& c, std::string_view table, const Json& json) {
  RequestBody body(json);
  // The clock is read once, so created_at and expires_at of a new row are exactly one lifetime
  // apart.
  const int64_t nowMs = now_();
  const std::string now = isoTime(nowMs);
  Connection& db = db_.connection();
  if (table == "vaults") {
    const int64_t format = body.integer("format");
    if (format != 1 && format != 2) throw badRequest("format must be 1 or 2");
    const std::string kdf = descriptor(body);
    const std::string byPass = body.text("key_by_pass", kMaxShortText);
    const std::string byRecovery = body.text("key_by_recovery", kMaxShortText);
    const std::string ciphertext = body.text("ciphertext", kMaxCiphertextChars);
    body.done();
    // The owner is the caller and never a field of the body. The revision starts at 1, which is
    // what the first update has to send as its rev.
    return rowsJson(db.query(std::string("INSERT INTO vaults (") + kVaultColumns +
                                 ") VALUES (?, 1, ?, ?, ?, ?, ?, ?) RETURNING " + kVaultColumns,
                             {c.userId, format, kdf, byPass, byRecovery, ciphertext, now}));
  }
  if (table == "team_invites") {
    const std::string team = body.text("team_id", kMaxShortText);
    // The normalised address is what gets stored, not the text as typed.
    const auto email = normaliseEmail(body.text("email", limits::kMaxEmailChars));
    if (!email) throw badRequest("email is not an address");
    const std::string role = body.text("role", 16);
    const std::string teamKey = body.text("team_key", kMaxShortText);
    // Optional here because it depends on the role. The check below refuses both mismatches: a
    // manager without the key, and staff with one.
    const auto privateKey = body.optionalText("private_key", kMaxShortText);
    const std::string proof = body.text("proof", kMaxShortText);
    body.done();
    // The server dates every invitation itself: a client cannot stretch one.
    const std::string expires = isoTime(nowMs + limits::kInviteLifeMs);
    if (role != "staff" && role != "manager") throw badRequest("role must be staff or manager");
    // The private key travels only to managers.
    if ((role == "manager") != privateKey.has_value()) throw badRequest("private_key goes with manager only");
    // INSERT ... SELECT with a WHERE lets the owner test sit inside the insert: when it fails, the
    // SELECT gives no row and nothing is written. Eleven values are bound: nine for the columns,
    // then the team again and the caller for isOwner("?").
    Rows rows = db.query(
        "INSERT INTO team_invites (id, team_id, email, role, team_key, private_key, proof, created_at, expires_at)"
        " SELECT ?, ?, ?, ?, ?, ?, ?, ?, ? WHERE " +
            isOwner("?") + " RETURNING id, team_id, email, role, created_at, expires_at",
        {randomUuid(), team, *email, role, teamKey, orNull(privateKey), proof, now, expires, team, c.userId});
    if (rows.empty()) throw notAllowed("only the team's owner may invite");
    return rowsJson(rows);
  }
  if (table == "shares") {
    const std::string kdf = descriptor(body);
    const std::string ciphertext = body.text("ciphertext", kMaxCiphertextChars);
    // The client sends a number of days, not an end date. With days = 7 the share ends at nowMs +
    // 7 * kDayMs; 0 and negative numbers are refused before that sum is made.
    const int64_t days = body.integer("days");
    const auto proof = body.optionalText("proof", kMaxShortText);
    body.done();
    // The server's clock sets the end, so a client clock that runs ahead
    // can neither stretch a link nor have a valid one refused.
    if (days < 1 || days > limits::kShareMaxDays) throw badRequest("days must be from 1 to 90");
    const std::string expires = isoTime(nowMs + days * limits::kDayMs);
    return rowsJson(db.query(
        "INSERT INTO shares (id, owner_id, kdf, ciphertext, expires_at, proof, created_at, updated_at)"
        " VALUES (?, ?, ?, ?, ?, ?, ?, ?) RETURNING id, expires_at, updated_at",
        {randomUuid(), c.userId, kdf, ciphertext, expires, orNull(proof), now, now}));
  }
  if (table == "teams" || table == "team_private" || table == "team_members" || table == "team_writes")
    noSuchOperation(table, "insert");
  throw ApiError(404, "42P01", "no such table");
}

// An empty result is not an error here. It covers a stale rev, a row that does not exist and one
// the caller may not change, and the client cannot tell these apart.
Json Backend::updateRows(const Caller& c, std::string_view table, const Json& json) {
  RequestBody body(json);
  const std::string now = isoTime(now_());
  if (table == "vaults") {
    // The rev is the one the client last saw. If two clients both send 7, the first moves the row
    // to 8 and the second matches nothing, so it must read again before retrying.
    const int64_t rev = body.integer("rev");
    const auto format = body.optionalInteger("format");
    const auto kdf = body.optionalObject("kdf");
    const auto byPass = body.optionalText("key_by_pass", kMaxShortText);
    const auto byRecovery = body.optionalText("key_by_recovery", kMaxShortText);
    const auto ciphertext = body.optionalText("ciphertext", kMaxCiphertextChars);
    body.done();
    if (format && *format != 1 && *format != 2) throw badRequest("format must be 1 or 2");
    if (kdf && kdf->dump().size() > kMaxShortText) throw badRequest("kdf is too long");
    // Without this check an empty change would still raise rev and updated_at, making other
    // clients' copies stale for nothing.
    if (!format && !kdf && !byPass && !byRecovery && !ciphertext) throw badRequest("nothing to change");
    // Each absent field is bound as NULL, and COALESCE then keeps the column's present value. A
    // field can therefore be replaced but not cleared through this route.
    return rowsJson(db_.connection().query(
        std::string("UPDATE vaults SET format = COALESCE(?, format), kdf = COALESCE(?, kdf),"
                    " key_by_pass = COALESCE(?, key_by_pass), key_by_recovery = COALESCE(?, key_by_recovery),"
                    " ciphertext = COALESCE(?, ciphertext), rev = rev + 1, updated_at = ?"
                    " WHERE user_id = ? AND rev = ? RETURNING ") +
            kVaultColumns,
        {orNull(format), kdf ? Value(kdf->dump()) : Value(nullptr), orNull(byPass), orNull(byRecovery),
         orNull(ciphertext), now, c.userId, rev}));
  }
  if (table == "teams") {
    const std::string id = body.text("id", kMaxShortText);
    const int64_t rev = body.integer("rev");
    const std::string ciphertext = body.text("team_ciphertext", kMaxCiphertextChars);
    body.done();
    // The update and its team_writes entry share one transaction, as the log should name only
    // revisions that were really stored. Any member may write here, whatever their role.
    return inTransaction(db_, [&](Connection& t) {
      Rows rows = t.query("UPDATE teams SET team_ciphertext = ?, rev = rev + 1, updated_at = ?"
                          " WHERE id = ? AND rev = ? AND " +
                              isMember("teams.id") + " RETURNING id, rev, updated_at",
                          {ciphertext, now, id, rev, c.userId});
      // No log entry when the update matched nothing. rows.rows[0][1] is the new rev, second in
      // the RETURNING list; reordering that list would log the wrong column.
      if (!rows.empty())
        t.query("INSERT INTO team_writes (id, team_id, email, at, rev) VALUES (?, ?, ?, ?, ?)",
                {randomUuid(), id, c.email, now, rows.rows[0][1]});
      return rowsJson(rows);
    });
  }
  if (table == "team_private") {
    const std::string team = body.text("team_id", kMaxShortText);
    const int64_t rev = body.integer("rev");
    const std::string ciphertext = body.text("ciphertext", kMaxCiphertextChars);
    body.done();
    return rowsJson(db_.connection().query(
        "UPDATE team_private SET ciphertext = ?, rev = rev + 1, updated_at = ? WHERE team_id = ? AND rev = ? AND " +
            readsPrivate("team_private.team_id") + " RETURNING team_id, rev, updated_at",
        {ciphertext, now, team, rev, c.userId}));
  }
  // The role in the body is only checked; the statement writes 'staff' itself. Its role =
  // 'manager' condition leaves the owner's row alone, and demoting someone who is already staff
  // returns no rows.
  if (table == "team_members") {
    const std::string team = body.text("team_id", kMaxShortText);
    const std::string user = body.text("user_id", kMaxShortText);
    const std::string role = body.text("role", 16);
    body.done();
    // The one change a membership takes: the owner demotes a manager, whose
    // private key goes with the role.
    if (role != "staff") throw badRequest("a member can only be made staff");
    return rowsJson(db_.connection().query(
        "UPDATE team_members SET role = 'staff', private_key = NULL"
        " WHERE team_id = ? AND user_id = ? AND role = 'manager' AND " +
            isOwner("team_members.team_id") + " RETURNING team_id, user_id, role",
        {team, user, c.userId}));
  }
  // No rev is compared here, so the last write wins. A share past its expires_at is not changed
  // and gives no rows, and the update does not extend its life.
  if (table == "shares") {
    const std::string id = body.text("id", kMaxShortText);
    const std::string ciphertext = body.text("ciphertext", kMaxCiphertextChars);
    body.done();
    // New content wants a new acknowledgement.
    return rowsJson(db_.connection().query(
        "UPDATE shares SET ciphertext = ?, updated_at = ?, acked_at = NULL"
        " WHERE id = ? AND owner_id = ? AND expires_at > ? RETURNING id, updated_at",
        {ciphertext, now, id, c.userId, now}));
  }
  if (table == "team_invites" || table == "team_writes") noSuchOperation(table, "update");
  throw ApiError(404, "42P01", "no such table");
}

Json Backend::deleteRows(const Caller& c, std::string_view table, const Json& json) {
  RequestBody body(json);
  Connection& db = db_.connection();
  if (table == "vaults") {
    body.done();
    return rowsJson(db.query("DELETE FROM vaults WHERE user_id = ? RETURNING user_id, rev", {c.userId}));
  }
  // Tests owner_id directly, so managers and staff cannot delete a team. No rev is asked for: the
  // delete goes through even if the team has changed since the caller read it.
  if (table == "teams") {
    const std::string id = body.text("id", kMaxShortText);
    body.done();
    return rowsJson(db.query("DELETE FROM teams WHERE id = ? AND owner_id = ? RETURNING id", {id, c.userId}));
  }
  // The parentheses around the OR are essential. AND binds tighter, so without them the owner test
  // alone would be enough, and removing one member would delete every member of the teams the
  // caller owns. The caller's id is bound twice, once for leaving and once for the owner test.
  if (table == "team_members") {
    const std::string team = body.text("team_id", kMaxShortText);
    const std::string user = body.text("user_id", kMaxShortText);
    body.done();
    // A member leaves, or the owner removes one; the owner never leaves (they delete the team).
    return rowsJson(db.query("DELETE FROM team_members WHERE team_id = ? AND user_id = ? AND role <> 'owner'"
                             " AND (user_id = ? OR " +
                                 isOwner("team_members.team_id") + ") RETURNING team_id, user_id",
                             {team, user, c.userId, c.userId}));
  }
  // The body names only the invitation; the team is taken from the stored row, so a caller cannot
  // claim a different team to pass the owner test.
  if (table == "team_invites") {
    const std::string id = body.text("id", kMaxShortText);
    body.done();
    return rowsJson(db.query("DELETE FROM team_invites WHERE id = ? AND " + isOwner("team_invites.team_id") +
                                 " RETURNING id",
                             {id, c.userId}));
  }
  if (table == "shares") {
    const std::string id = body.text("id", kMaxShortText);
    body.done();
    return rowsJson(db.query("DELETE FROM shares WHERE id = ? AND owner_id = ? RETURNING id", {id, c.userId}));
  }
  if (table == "team_private" || table == "team_writes") noSuchOperation(table, "delete");
  throw ApiError(404, "42P01", "no such table");
}

}  // namespace tb::accounts
