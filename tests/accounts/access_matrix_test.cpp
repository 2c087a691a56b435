// Every table and remote function against every kind of caller, from one
// table of expectations, on each engine the machine offers.
#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "backend_support.h"

using tb::Json;
using tb::accounts::Caller;
using tb::testing::buildWorld;
using tb::testing::outcome;
using tb::testing::TestBackend;
using tb::testing::World;

namespace {

// World::actor, the words in kTables and the keys of each RpcCase all use these names. A name
// added here must be known to World::actor, which throws on others, and listed in every RpcCase,
// where expected.at throws on a missing key. In kTables a missing name simply reads as not
// allowed.
const std::vector<std::string> kActors = {"anonymous", "outsider", "staff", "manager", "owner", "self"};

// Splits on whitespace, so "owner self" gives two names and "" gives the empty set, which the
// table test reads as nobody allowed.
std::set<std::string> words(const std::string& text) {
  std::istringstream in(text);
  std::set<std::string> out;
  for (std::string w; in >> w;) out.insert(w);
  return out;
}

// One attempt per table and operation, aimed at the world's row for that
// table: self's vault, self's share link, self's membership (self is a
// manager), the outsider's pending invitation, and the team's own rows.
Json attempt(TestBackend& b, const World& w, const Caller& c, const std::string& table, const std::string& op) {
  const Json kdf = {{"alg", "PBKDF2-SHA256"}, {"iter", 600000}, {"salt", "AAAAAAAAAAAAAAAAAAAAAA=="}};
  const std::string later = tb::accounts::isoTime(b.nowMs + 24 * 3600 * 1000LL);
  // Stays an empty object when no branch fills it, as for selecting or deleting a vault, where the
  // caller alone decides the row.
  Json body = Json::object();
  if (table == "vaults") {
    if (op == "insert") body = {{"format", 1}, {"kdf", kdf}, {"key_by_pass", "p"}, {"key_by_recovery", "r"}, {"ciphertext", "mine"}};
    if (op == "update") body = {{"rev", 1}, {"ciphertext", "changed"}};
  } else if (table == "teams") {
    body = {{"id", w.teamId}};
    if (op == "insert") body = {{"id", w.teamId}, {"owner_id", c.userId}, {"rev", 1}, {"format", 1}, {"team_ciphertext", "x"}};
    // The team is already at revision 2, because buildWorld updates it once from revision 1. The
    // private part and self's vault are not written again after they are made, so their updates
    // name revision 1.
    if (op == "update") body = {{"id", w.teamId}, {"rev", 2}, {"team_ciphertext", "changed"}};
  } else if (table == "team_private") {
    body = {{"team_id", w.teamId}};
    if (op == "insert") body = {{"team_id", w.teamId}, {"rev", 1}, {"ciphertext", "x"}};
    if (op == "update") body = {{"team_id", w.teamId}, {"rev", 1}, {"ciphertext", "changed"}};
  } else if (table == "team_members") {
    body = {{"team_id", w.teamId}, {"user_id", w.self.userId}};
    if (op == "select") body = {{"team_id", w.teamId}};
    // The caller tries to add themselves as a manager, not to touch self's row. The table expects
    // this to fail for everyone, since members come in through create_team and accept_team_invite.
    if (op == "insert") body = {{"team_id", w.teamId}, {"user_id", c.userId}, {"role", "manager"}, {"team_key", "k"}};
    // Keeps the team_id and user_id set above and adds the role. Self joined as a manager, so
    // "staff" is a real change.
    if (op == "update") body["role"] = "staff";
  } else if (table == "team_invites") {
    body = {{"id", w.inviteId}};
    if (op == "select") body = {{"team_id", w.teamId}};
    if (op == "insert") body = {{"team_id", w.teamId}, {"email", "new@crew.kr"}, {"role", "staff"}, {"team_key", "k"}, {"proof", "p"}};
    if (op == "update") body = {{"id", w.inviteId}, {"role", "manager"}};
  } else if (table == "team_writes") {
    body = {{"team_id", w.teamId}};
    if (op == "insert") body = {{"team_id", w.teamId}, {"email", c.email}, {"rev", 9}};
  } else if (table == "shares") {
    body = {{"id", w.shareId}};
    if (op == "select") body = {{"ids", {w.shareId}}};
    if (op == "insert") body = {{"kdf", {{"alg", "PBKDF2-SHA256"}, {"iter", 300000}}}, {"ciphertext", "page"}, {"days", 30}, {"proof", "p"}};
    if (op == "update") body = {{"id", w.shareId}, {"ciphertext", "new page"}};
  }
  return outcome([&] { return b->table(c, table, op, body); });
}

// Whether the attempt reached the aimed row (or, for inserts, made one).
// Vault routes take no key: each caller reaches at most their own row.
bool reached(const Json& result, const std::string& table, const std::string& op, const World& w) {
  // A refusal arrives from outcome as an error object and a filter that matched nothing as an
  // empty array. Both count as not reached, so the matrix does not tell them apart.
  if (!result.is_array() || result.empty()) return false;
  if (table == "vaults" && op != "insert") return result[0]["user_id"] == w.self.userId;
  return true;
}

// Each operation column is a space-separated list of actors for words(), and "" means that nobody
// may do it.
struct TableCase {
  const char* table;
  const char* select;
  const char* insert;
  const char* update;
  const char* remove;
};

// Manager and self hold the same role, so a cell naming self but not manager shows a right that
// comes from owning the row. Deleting from team_members is one: the owner may remove self and self
// may leave, but the other manager may not remove self.
const TableCase kTables[] = {
    // table          select                              insert                                   update                              delete
    {"vaults",       "self",                              "outsider staff manager owner self",     "self",                             "self"},
    {"teams",        "staff manager owner self",          "",                                      "staff manager owner self",         "owner"},
    {"team_private", "manager owner self",                "",                                      "manager owner self",               ""},
    {"team_members", "staff manager owner self",          "",                                      "owner",                            "owner self"},
    {"team_invites", "owner",                             "owner",                                 "",                                 "owner"},
    {"team_writes",  "staff manager owner self",          "",                                      "",                                 ""},
    {"shares",       "self",                              "outsider staff manager owner self",     "self",                             "self"},
};

// The parameter is an engine name from testEngines, handed on to TestBackend.
class AccessMatrix : public ::testing::TestWithParam<std::string> {};

// Runs 7 tables x 4 operations x 6 callers = 168 attempts on each engine.
TEST_P(AccessMatrix, EveryTableOperationAndCaller) {
  for (const auto& row : kTables) {
    const std::pair<const char*, const char*> ops[] = {
        {"select", row.select}, {"insert", row.insert}, {"update", row.update}, {"delete", row.remove}};
    for (const auto& [op, allowedText] : ops) {
      const auto allowed = words(allowedText);
      for (const auto& actor : kActors) {
        // A new backend for every attempt, because an allowed update or delete would change the
        // row that the next caller aims at.
        TestBackend b(GetParam());
        // Only self keeps a vault, so nobody else's own row can pass for it;
        // for inserts nobody has one yet.
        const bool vaults = std::string(row.table) == "vaults";
        // Inserting a vault starts with no vaults at all, the other vault operations with self's
        // alone, and every other table with a vault for everyone.
        const World w = buildWorld(b, !vaults, !(vaults && std::string(op) == "insert"));
        const Json result = attempt(b, w, w.actor(actor), row.table, op);
        // Compares both ways: a caller who gets through without being listed fails the test, and
        // so does a listed caller who is stopped.
        EXPECT_EQ(reached(result, row.table, op, w), allowed.count(actor) == 1)
            << row.table << " " << op << " by " << actor << ": " << result.dump();
        // Signed-in callers may be stopped by an error or by an empty result, but an anonymous one
        // must get the 401 itself. An error without a status reads as 0 here and fails.
        if (actor == "anonymous") {
          EXPECT_EQ(result.value("status", 0), 401) << row.table << " " << op;
        }
      }
    }
  }
}

// What each remote function gives each caller: "401", "rows:N", "true",
// "23505", or a code, in the world above.
TEST_P(AccessMatrix, EveryRemoteFunctionAndCaller) {
  struct RpcCase {
    const char* name;
    std::map<std::string, std::string> expected;
  };
  // The expectations follow from buildWorld. Only the outsider still has an unaccepted invitation,
  // hence rows:1 for them alone, and only the outsider has no team yet, so create_team works for
  // them and gives the others a unique violation, 23505. The owner, who still has the team, is the
  // one signed-in caller whose account deletion is refused.
  const std::vector<RpcCase> cases = {
      {"my_team_membership",
       {{"anonymous", "401"}, {"outsider", "rows:0"}, {"staff", "rows:1"}, {"manager", "rows:1"}, {"owner", "rows:1"}, {"self", "rows:1"}}},
      {"create_team",
       {{"anonymous", "401"}, {"outsider", "rows:1"}, {"staff", "23505"}, {"manager", "23505"}, {"owner", "23505"}, {"self", "23505"}}},
      {"my_team_invites",
       {{"anonymous", "401"}, {"outsider", "rows:1"}, {"staff", "rows:0"}, {"manager", "rows:0"}, {"owner", "rows:0"}, {"self", "rows:0"}}},
      {"accept_team_invite",
       {{"anonymous", "401"}, {"outsider", "text"}, {"staff", "P0002"}, {"manager", "P0002"}, {"owner", "P0002"}, {"self", "P0002"}}},
      {"delete_my_account",
       {{"anonymous", "401"}, {"outsider", "true"}, {"staff", "true"}, {"manager", "true"}, {"owner", "P0001"}, {"self", "true"}}},
      {"get_share",
       {{"anonymous", "rows:1"}, {"outsider", "rows:1"}, {"staff", "rows:1"}, {"manager", "rows:1"}, {"owner", "rows:1"}, {"self", "rows:1"}}},
      {"mark_share_opened",
       {{"anonymous", "true"}, {"outsider", "true"}, {"staff", "true"}, {"manager", "true"}, {"owner", "true"}, {"self", "true"}}},
      // Whoever opened the page holds the proof; the time comes back.
      {"ack_share",
       {{"anonymous", "text"}, {"outsider", "text"}, {"staff", "text"}, {"manager", "text"}, {"owner", "text"}, {"self", "text"}}},
  };
  // Reduces a reply to the short form used in the table. Rows are counted and text is only
  // recognised as text, so contents are not compared. A shape without a rule is dumped as JSON,
  // which makes the mismatch readable.
  const auto describe = [](const Json& r) -> std::string {
    if (r.is_object() && r.contains("error")) return r["status"] == 401 ? "401" : r["error"].get<std::string>();
    if (r.is_array()) return "rows:" + std::to_string(r.size());
    if (r.is_boolean()) return r.get<bool>() ? "true" : "false";
    if (r.is_string()) return "text";
    return r.dump();
  };
  for (const auto& c : cases) {
    for (const auto& actor : kActors) {
      TestBackend b(GetParam());
      const World w = buildWorld(b);
      // Functions without arguments, such as my_team_membership and delete_my_account, are sent
      // this empty object.
      Json body = Json::object();
      const std::string name = c.name;
      if (name == "create_team")
        body = {{"p_format", 1}, {"p_team_ciphertext", "s"}, {"p_private_ciphertext", "p"}, {"p_team_key", "t"}, {"p_private_key", "k"}};
      // Every caller presents the outsider's genuine id and proof, so the P0002 for the other
      // members shows that holding both is not enough.
      if (name == "accept_team_invite") body = {{"p_id", w.inviteId}, {"p_proof", w.inviteProof}, {"p_team_key", "t"}};
      if (name == "get_share") body = {{"p_id", w.shareId}};
      if (name == "mark_share_opened") body = {{"p_id", w.shareId}, {"p_proof", w.shareProof}};
      if (name == "ack_share") {
        // The acknowledgement names the share's updated_at as the reader saw it. It is read with
        // an empty caller, so it is obtained the same way for every actor, and outside outcome, so
        // a failure here is not mistaken for the result under test.
        const std::string seen = b->rpc({}, "get_share", {{"p_id", w.shareId}})[0]["updated_at"];
        body = {{"p_id", w.shareId}, {"p_proof", w.shareProof}, {"p_seen", seen}};
      }
      const Json r = outcome([&] { return b->rpc(w.actor(actor), name, body); });
      EXPECT_EQ(describe(r), c.expected.at(actor)) << name << " by " << actor << ": " << r.dump();
    }
  }
}

// The engine name becomes the test's suffix, as in EveryTableOperationAndCaller/sqlite, so it may
// hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Engines, AccessMatrix,
                         ::testing::ValuesIn(tb::testing::testEngines()),
                         [](const auto& info) { return info.param; });

}  // namespace
