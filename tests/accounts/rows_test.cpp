// Revisions, team rules and share links beyond who-may-touch-what: racing
// compare-and-set, invitation expiry and proofs, demotion, activity lines,
// acknowledgement of changed content, and account deletion.
#include <gtest/gtest.h>

#include <thread>

#include "backend_support.h"
#include "server/accounts/limits.h"

using tb::Json;
using tb::testing::buildWorld;
using tb::testing::outcome;
using tb::testing::TestBackend;
namespace limits = tb::accounts::limits;

namespace {

// The parameter names the database engine. Each test opens its own TestBackend and builds the same
// world in it: a team of owner, manager, staff and self, an outsider with an unused staff
// invitation, and a share link made by self. Fixed numbers in the tests, such as the team's
// revision 2, come from that world, so changing buildWorld can break them.
class Rows : public ::testing::TestWithParam<std::string> {};

// Two machines of one account on the vault, and two members on the team's
// shared row: every write names the revision it read.
TEST_P(Rows, TwoClientsRacingOnOneRevisionHaveExactlyOneWinner) {
  struct Race {
    const char* table;
    const char* column;
  } races[] = {{"vaults", "ciphertext"}, {"teams", "team_ciphertext"}};
  for (const auto& race : races) {
    TestBackend b(GetParam());
    const auto w = buildWorld(b);
    const bool team = std::string(race.table) == "teams";
    // The vault is written twice by the same account, as from two machines. The team row is
    // written by two different members.
    const tb::accounts::Caller* writers[] = {&w.self, team ? &w.staff : &w.self};
    // A vault is found by its caller alone, so it needs no id; a team row does.
    const Json key = team ? Json{{"id", w.teamId}} : Json::object();
    const auto read = [&](const tb::accounts::Caller& who) { return b->table(who, race.table, "select", key)[0]; };
    const int64_t start = read(w.self)["rev"];
    constexpr int kRounds = 100;
    // One list per client, made before the threads start. Each thread appends only to its own, so
    // no lock is needed.
    std::vector<std::vector<std::pair<int64_t, std::string>>> acknowledged(2);
    std::vector<std::thread> clients;
    for (int client = 0; client < 2; ++client) {
      // The client number is captured by value, because the loop changes it while the threads run.
      clients.emplace_back([&, client] {
        int64_t rev = start;
        for (int i = 0; i < kRounds; ++i) {
          const std::string text = "client " + std::to_string(client) + " write " + std::to_string(i);
          Json body = key;
          body["rev"] = rev;
          body[race.column] = text;
          // An empty answer means the revision was stale and nothing was written; it is not an
          // error. A winner carries on from the revision it was given, while a loser reads the row
          // again. The 100 rounds are attempts, so fewer writes may be acknowledged.
          const Json r = b->table(*writers[client], race.table, "update", body);
          if (!r.empty()) {
            rev = r[0]["rev"];
            acknowledged[client].emplace_back(rev, text);
          } else {
            rev = read(*writers[client])["rev"];  // stale: reload
          }
        }
      });
    }
    for (auto& c : clients) c.join();
    // Merges both lists by revision. emplace returns false when a revision is already there, which
    // would mean two clients were both told they had won it.
    std::map<int64_t, std::string> byRev;
    for (const auto& list : acknowledged)
      for (const auto& [rev, text] : list)
        EXPECT_TRUE(byRev.emplace(rev, text).second) << race.table << ": two winners at rev " << rev;
    const Json final = read(w.self);
    // Every acknowledged write took its own revision, and the last one is what is stored.
    EXPECT_EQ(final["rev"].get<int64_t>(), start + static_cast<int64_t>(byRev.size())) << race.table;
    // The highest acknowledged revision must hold the stored text. If the team starts at 2 and 130
    // writes are acknowledged, the row ends at 132 with the text of that write. The map cannot be
    // empty, since the first write to arrive names the current revision.
    EXPECT_EQ(final[race.column], byRev.rbegin()->second) << race.table;
    if (team) {
      // The 1 is the line the world already has from the owner's save. The list stops at
      // kMaxTeamWrites, so many successes show up as that limit.
      EXPECT_EQ(b->table(w.owner, "team_writes", "select", {{"team_id", w.teamId}}).size(),
                std::min<size_t>(limits::kMaxTeamWrites, 1 + byRev.size()))
          << "one activity line per saved write";
    }
  }
}

TEST_P(Rows, TheLaterOfTwoMembersGetsAConflictAndTheEarlierSaveStays) {
  TestBackend b(GetParam());
  const auto w = buildWorld(b);
  const Json seen = b->table(w.staff, "teams", "select", {{"id", w.teamId}})[0];
  ASSERT_EQ(b->table(w.staff, "teams", "update", {{"id", w.teamId}, {"rev", seen["rev"]}, {"team_ciphertext", "staff first"}}).size(), 1u);
  // Names the same revision as the save before it, which is now one behind. The answer is an empty
  // list and the revision has moved by one, not two.
  EXPECT_TRUE(b->table(w.manager, "teams", "update", {{"id", w.teamId}, {"rev", seen["rev"]}, {"team_ciphertext", "manager later"}}).empty());
  const Json now = b->table(w.manager, "teams", "select", {{"id", w.teamId}})[0];
  EXPECT_EQ(now["team_ciphertext"], "staff first");
  EXPECT_EQ(now["rev"], seen["rev"].get<int64_t>() + 1);
}

TEST_P(Rows, StaffSavesTheSharedPartAndNeverThePrivateOne) {
  TestBackend b(GetParam());
  const auto w = buildWorld(b);
  const Json before = b->table(w.owner, "team_private", "select", {{"team_id", w.teamId}})[0];
  EXPECT_TRUE(b->table(w.staff, "team_private", "select", {{"team_id", w.teamId}}).empty());
  ASSERT_EQ(b->table(w.staff, "teams", "update", {{"id", w.teamId}, {"rev", 2}, {"team_ciphertext", "staff edit"}}).size(), 1u);
  // Sends the current revision of the private row, so the refusal is due to the staff role and not
  // to a stale write. The comparison after it covers the whole row, revision included.
  EXPECT_TRUE(b->table(w.staff, "team_private", "update", {{"team_id", w.teamId}, {"rev", before["rev"]}, {"ciphertext", "wiped"}}).empty());
  EXPECT_EQ(b->table(w.owner, "team_private", "select", {{"team_id", w.teamId}})[0], before);
  EXPECT_TRUE(b->rpc(w.staff, "my_team_membership", Json::object())[0]["private_key"].is_null());
}

TEST_P(Rows, UpdatesMoveTheRevisionAndAStaleOneChangesNothing) {
  TestBackend b(GetParam());
  const auto w = buildWorld(b);
  // Sends one field besides the revision. The reply is the full row, so it shows both the new
  // revision and the fields that were left alone.
  const Json first = b->table(w.self, "vaults", "update", {{"rev", 1}, {"format", 2}});
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first[0]["rev"], 2);
  EXPECT_EQ(first[0]["format"], 2);
  EXPECT_EQ(first[0]["ciphertext"], "vault of self@crew.kr") << "fields not sent stay";
  EXPECT_EQ(first[0]["kdf"]["iter"], 600000) << "the descriptor comes back as an object";
  // Revision 1 was current until the update above moved the row to 2, so the same number now finds
  // nothing.
  EXPECT_TRUE(b->table(w.self, "vaults", "update", {{"rev", 1}, {"ciphertext", "lost"}}).empty());
  EXPECT_EQ(b->table(w.self, "vaults", "select", Json::object())[0]["ciphertext"], "vault of self@crew.kr");
  // An account has one vault. A second insert is an error with a code, unlike a stale update,
  // which is just empty.
  EXPECT_EQ(outcome([&] {
              return b->table(w.self, "vaults", "insert",
                              {{"format", 1}, {"kdf", Json::object()}, {"key_by_pass", "p"}, {"key_by_recovery", "r"}, {"ciphertext", "c"}});
            })["error"],
            "23505");
}

TEST_P(Rows, TeamSavesLeaveActivityLinesNewestFirst) {
  TestBackend b(GetParam());
  const auto w = buildWorld(b);
  // Separates the world's line from the new one by a second. Without this both could carry the
  // same time, and neither the order nor the since filter would be tested.
  b.advanceMs(1000);
  b->table(w.staff, "teams", "update", {{"id", w.teamId}, {"rev", 2}, {"team_ciphertext", "by staff"}});
  const Json lines = b->table(w.manager, "team_writes", "select", {{"team_id", w.teamId}});
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]["email"], "staff@crew.kr");
  EXPECT_EQ(lines[0]["rev"], 3);
  EXPECT_EQ(lines[1]["email"], "owner@crew.kr");
  // since is inclusive: given the newest line's own time it still returns that line and leaves out
  // the one a second older.
  const Json since = b->table(w.manager, "team_writes", "select", {{"team_id", w.teamId}, {"since", lines[0]["at"]}});
  EXPECT_EQ(since.size(), 1u);
  EXPECT_TRUE(b->table(w.staff, "teams", "update", {{"id", w.teamId}, {"rev", 2}, {"team_ciphertext", "stale"}}).empty());
  EXPECT_EQ(b->table(w.manager, "team_writes", "select", {{"team_id", w.teamId}}).size(), 2u) << "a refused save leaves no line";
}

TEST_P(Rows, MembersSeeOnlyTheirOwnWrappedKeys) {
  TestBackend b(GetParam());
  const auto w = buildWorld(b);
  // Staff see all four members, but a key is filled in only on the reader's own row. The loop
  // checks both directions: their own key is present and the others' are null.
  const Json roster = b->table(w.staff, "team_members", "select", {{"team_id", w.teamId}});
  ASSERT_EQ(roster.size(), 4u);
  EXPECT_EQ(roster[0]["role"], "owner");
  for (const auto& m : roster) {
    const bool mine = m["user_id"] == w.staff.userId;
    EXPECT_EQ(m["team_key"].is_null(), !mine) << m.dump();
    EXPECT_TRUE(m["private_key"].is_null()) << "staff hold no private key: " << m.dump();
  }
  const Json own = b->rpc(w.manager, "my_team_membership", Json::object());
  EXPECT_EQ(own[0]["private_key"], "pk-manager@crew.kr");
}

TEST_P(Rows, DemotingAManagerDropsTheirPrivateKey) {
  TestBackend b(GetParam());
  const auto w = buildWorld(b);
  ASSERT_EQ(b->table(w.owner, "team_members", "update", {{"team_id", w.teamId}, {"user_id", w.manager.userId}, {"role", "staff"}}).size(), 1u);
  const Json own = b->rpc(w.manager, "my_team_membership", Json::object());
  EXPECT_EQ(own[0]["role"], "staff");
  EXPECT_TRUE(own[0]["private_key"].is_null());
  EXPECT_TRUE(b->table(w.manager, "team_private", "select", {{"team_id", w.teamId}}).empty());
  // Moving up by a plain update is refused, since a manager needs the private key and this request
  // carries none.
  EXPECT_EQ(outcome([&] { return b->table(w.owner, "team_members", "update", {{"team_id", w.teamId}, {"user_id", w.staff.userId}, {"role", "manager"}}); })["error"],
            "22023")
      << "promotion travels only by invitation";
}

TEST_P(Rows, InvitationsNeedTheRightAddressProofAndTime) {
  struct Case {
    const char* name;
    // Each case may move the clock, alter the request or swap the caller before the invitation is
    // accepted. The boundary is tested from both sides: one minute before the end joins, and the
    // exact end does not. The used before case also leaves the team again, so it fails because of
    // the spent invitation and not because the caller is still a member.
    std::function<void(TestBackend&, const tb::testing::World&, Json& body, tb::accounts::Caller& who)> change;
    const char* error;  // "" when it joins
  } cases[] = {
      {"as sent", [](auto&, auto&, Json&, auto&) {}, ""},
      {"wrong proof", [](auto&, auto&, Json& body, auto&) { body["p_proof"] = "proof-guess"; }, "P0002"},
      {"a minute before expiry", [](TestBackend& b, auto&, Json&, auto&) { b.advanceMs(limits::kInviteLifeMs - 60000); }, ""},
      {"expired", [](TestBackend& b, auto&, Json&, auto&) { b.advanceMs(limits::kInviteLifeMs); }, "P0002"},
      {"another account", [](auto&, const auto& w, Json&, auto& who) { who = w.staff; }, "P0002"},
      {"used before", [](TestBackend& b, const auto& w, Json& body, auto&) { b->rpc(w.outsider, "accept_team_invite", body); b->table(w.outsider, "team_members", "delete", {{"team_id", w.teamId}, {"user_id", w.outsider.userId}}); }, "P0002"},
  };
  for (const auto& c : cases) {
    TestBackend b(GetParam());
    const auto w = buildWorld(b);
    // The private key is offered though the invitation is for staff. Joining still works, but the
    // key must not be stored, which the check on the membership shows.
    Json body = {{"p_id", w.inviteId}, {"p_proof", w.inviteProof}, {"p_team_key", "tk-x"}, {"p_private_key", "smuggled"}};
    auto who = w.outsider;
    c.change(b, w, body, who);
    const Json r = outcome([&] { return b->rpc(who, "accept_team_invite", body); });
    // Tests the first character, so an empty text takes the joining path below.
    if (*c.error) {
      EXPECT_EQ(r.value("error", ""), c.error) << c.name << ": " << r.dump();
      continue;
    }
    EXPECT_EQ(r, w.teamId) << c.name;
    const Json own = b->rpc(w.outsider, "my_team_membership", Json::object());
    EXPECT_EQ(own[0]["role"], "staff");
    EXPECT_TRUE(own[0]["private_key"].is_null()) << "a staff invitation carries no private key";
    EXPECT_TRUE(b->rpc(w.outsider, "my_team_invites", Json::object()).empty()) << "used once";
  }
}

TEST_P(Rows, InvitationsRefuseOddRolesKeysAndExpiries) {
  TestBackend b(GetParam());
  const auto w = buildWorld(b);
  // Formats a time relative to the test clock. Exact equality works because that clock moves only
  // through advanceMs.
  const auto at = [&](int64_t ms) { return tb::accounts::isoTime(b.nowMs + ms); };
  struct Case {
    // Holds only the fields that differ; the loop lays them over an otherwise valid request. The
    // three braces of a case are the struct, the JSON object and its key and value pair.
    Json change;
  } cases[] = {
      {{{"role", "owner"}}},
      {{{"role", "manager"}}},                             // a manager needs the private key
      {{{"role", "staff"}, {"private_key", "pk"}}},        // staff never get it
      {{{"expires_at", at(limits::kDayMs)}}},              // the server dates invitations itself
      {{{"email", "not an address"}}},
  };
  for (const auto& c : cases) {
    Json body = {{"team_id", w.teamId}, {"email", "New@Crew.kr"}, {"role", "staff"}, {"team_key", "k"}, {"proof", "p"}};
    body.update(c.change);
    EXPECT_EQ(outcome([&] { return b->table(w.owner, "team_invites", "insert", body); }).value("status", 0), 400) << c.change.dump();
  }
  // The same request without a harmful change goes through, so the refusals above come from the
  // changes. The address is trimmed and put in lower case.
  const Json made = b->table(w.owner, "team_invites", "insert",
                             {{"team_id", w.teamId}, {"email", " New@Crew.kr "}, {"role", "staff"}, {"team_key", "k"}, {"proof", "p"}});
  EXPECT_EQ(made[0]["email"], "new@crew.kr");
  EXPECT_EQ(made[0]["expires_at"], at(limits::kInviteLifeMs));
}

TEST_P(Rows, ShareLinksCountOpeningsAndAcknowledgeOnlyTheContentSeen) {
  TestBackend b(GetParam());
  const auto w = buildWorld(b);
  // The empty caller stands for a visitor without an account; the link's id is enough to read it.
  const Json read = b->rpc({}, "get_share", {{"p_id", w.shareId}});
  ASSERT_EQ(read.size(), 1u);
  EXPECT_EQ(read[0]["kdf"]["iter"], 300000);
  // A wrong proof answers false and must not count. The two right ones below bring open_count to
  // exactly 2.
  EXPECT_FALSE(b->rpc({}, "mark_share_opened", {{"p_id", w.shareId}, {"p_proof", std::string(64, 'b')}}).get<bool>());
  b.advanceMs(1000);
  EXPECT_TRUE(b->rpc({}, "mark_share_opened", {{"p_id", w.shareId}, {"p_proof", w.shareProof}}).get<bool>());
  b.advanceMs(1000);
  EXPECT_TRUE(b->rpc({}, "mark_share_opened", {{"p_id", w.shareId}, {"p_proof", w.shareProof}}).get<bool>());
  // An id that is not a share is left out of the answer without failing the rest.
  Json status = b->table(w.self, "shares", "select", {{"ids", {w.shareId, "not-a-share"}}});
  ASSERT_EQ(status.size(), 1u);
  EXPECT_EQ(status[0]["open_count"], 2);
  // Compares the times as text, which works because they share one ISO format whose order as text
  // is the order in time.
  EXPECT_LT(status[0]["first_opened_at"].get<std::string>(), status[0]["last_opened_at"].get<std::string>());

  const std::string seen = read[0]["updated_at"];
  // Moves the clock so that the update gets a different updated_at. An acknowledgement names the
  // time of the content seen, and equal times would hide the change.
  b.advanceMs(1000);
  b->table(w.self, "shares", "update", {{"id", w.shareId}, {"ciphertext", "newer figures"}});
  EXPECT_TRUE(b->rpc({}, "ack_share", {{"p_id", w.shareId}, {"p_proof", w.shareProof}, {"p_seen", seen}}).is_null())
      << "the content changed since it was seen";
  const std::string fresh = b->rpc({}, "get_share", {{"p_id", w.shareId}})[0]["updated_at"];
  // Acknowledging the current content returns the time that is stored as acked_at, and the owner
  // reads the same value.
  const Json acked = b->rpc({}, "ack_share", {{"p_id", w.shareId}, {"p_proof", w.shareProof}, {"p_seen", fresh}});
  EXPECT_TRUE(acked.is_string());
  EXPECT_EQ(b->table(w.self, "shares", "select", {{"ids", {w.shareId}}})[0]["acked_at"], acked);

  // The link made by the world has run out after 31 more days. From then on readers and the owner
  // both get empty or false answers, not errors.
  b.advanceMs(31 * limits::kDayMs);
  EXPECT_TRUE(b->rpc({}, "get_share", {{"p_id", w.shareId}}).empty()) << "expired";
  EXPECT_FALSE(b->rpc({}, "mark_share_opened", {{"p_id", w.shareId}, {"p_proof", w.shareProof}}).get<bool>());
  EXPECT_TRUE(b->table(w.self, "shares", "update", {{"id", w.shareId}, {"ciphertext", "x"}}).empty()) << "gone";
}

TEST_P(Rows, ShareLinksBelongToTheirMakerAndLiveTheServersDays) {
  TestBackend b(GetParam());
  const auto w = buildWorld(b);
  const std::string seen = b->rpc({}, "get_share", {{"p_id", w.shareId}})[0]["updated_at"];
  // Acknowledged first, so there is a mark to lose: it has to survive the foreign attempts and
  // vanish with the maker's own update.
  ASSERT_TRUE(b->rpc({}, "ack_share", {{"p_id", w.shareId}, {"p_proof", w.shareProof}, {"p_seen", seen}}).is_string());
  // Someone else's revoke or refresh reaches nothing, and says so by an empty answer.
  for (const auto* other : {&w.owner, &w.manager, &w.outsider}) {
    EXPECT_TRUE(b->table(*other, "shares", "delete", {{"id", w.shareId}}).empty()) << other->email;
    EXPECT_TRUE(b->table(*other, "shares", "update", {{"id", w.shareId}, {"ciphertext", "forged"}}).empty());
  }
  EXPECT_EQ(b->rpc({}, "get_share", {{"p_id", w.shareId}})[0]["ciphertext"], "page");
  EXPECT_TRUE(b->table(w.self, "shares", "select", {{"ids", {w.shareId}}})[0]["acked_at"].is_string());
  b.advanceMs(1000);
  ASSERT_EQ(b->table(w.self, "shares", "update", {{"id", w.shareId}, {"ciphertext", "newer"}}).size(), 1u);
  EXPECT_TRUE(b->table(w.self, "shares", "select", {{"ids", {w.shareId}}})[0]["acked_at"].is_null())
      << "new content wants a new acknowledgement";
  const Json gone = b->table(w.self, "shares", "delete", {{"id", w.shareId}});
  ASSERT_EQ(gone.size(), 1u);
  EXPECT_EQ(gone[0]["id"], w.shareId);
  EXPECT_TRUE(b->table(w.self, "shares", "delete", {{"id", w.shareId}}).empty()) << "a second revoke finds nothing";

  // The end comes from the server's clock and the days asked, never past ninety.
  const auto at = [&](int64_t ms) { return tb::accounts::isoTime(b.nowMs + ms); };
  const Json kdf = {{"alg", "PBKDF2-SHA256"}, {"iter", 300000}};
  // Ninety is the largest number accepted, and the end is exactly that many days from the server's
  // clock. The values 0, 91, -7 and the text "30" are each answered with 400.
  const Json made = b->table(w.self, "shares", "insert", {{"kdf", kdf}, {"ciphertext", "p"}, {"days", 90}, {"proof", "p"}});
  EXPECT_EQ(made[0]["expires_at"], at(90 * limits::kDayMs));
  for (const Json& days : {Json(0), Json(91), Json(-7), Json("30")})
    EXPECT_EQ(outcome([&] {
                return b->table(w.self, "shares", "insert", {{"kdf", kdf}, {"ciphertext", "p"}, {"days", days}});
              }).value("status", 0),
              400)
        << days.dump();
  EXPECT_EQ(outcome([&] {
              return b->table(w.self, "shares", "insert",
                              {{"kdf", kdf}, {"ciphertext", "p"}, {"days", 30}, {"expires_at", at(400 * limits::kDayMs)}});
            }).value("status", 0),
            400)
      << "the client's own end is not taken";
}

TEST_P(Rows, ShareReadsAreLimitedPerPeerAndPerLink) {
  TestBackend b(GetParam());
  const auto w = buildWorld(b);
  const auto read = [&](const std::string& peer, const std::string& id) {
    // Leaves the account fields empty and gives just the peer address, so the limits are tested
    // for visitors who are not signed in.
    return outcome([&] { return b->rpc(tb::accounts::Caller{"", "", peer}, "get_share", {{"p_id", id}}); });
  };
  // Guessing ids from one address runs out.
  for (int i = 0; i < limits::kShareReadsPerPeerPerHour; ++i)
    ASSERT_TRUE(read("10.0.0.1", "guess-" + std::to_string(i)).is_array()) << i;
  EXPECT_EQ(read("10.0.0.1", w.shareId).value("status", 0), 429);
  // This is the first read counted for the link itself, because the refused one above does not
  // count. The loop below starts at 1 for that reason: one read here plus limit minus 1 there uses
  // the allowance exactly. A limit of 100 would mean 1 + 99.
  EXPECT_EQ(read("10.0.0.2", w.shareId).size(), 1u) << "another address still reads";
  // One link read from many addresses runs out too, then comes back after the hour.
  for (int i = 1; i < limits::kShareReadsPerLinkPerHour; ++i)
    ASSERT_TRUE(read("10.1.0." + std::to_string(i), w.shareId).is_array()) << i;
  EXPECT_EQ(read("10.2.0.1", w.shareId).value("status", 0), 429);
  b.advanceMs(61 * 60 * 1000);
  EXPECT_EQ(read("10.0.0.1", w.shareId).size(), 1u);
}

TEST_P(Rows, DeletingAnAccountTakesItsRowsAndAnEmptyTeam) {
  TestBackend b(GetParam());
  const auto w = buildWorld(b);
  const Json refused = outcome([&] { return b->rpc(w.owner, "delete_my_account", Json::object()); });
  EXPECT_NE(refused["message"].get<std::string>().find("TEAM_HAS_MEMBERS"), std::string::npos);
  // Members leave by deleting their own row. With them gone the team is empty apart from its
  // owner, and the deletion refused above can succeed.
  for (const auto* member : {&w.manager, &w.staff, &w.self})
    ASSERT_EQ(b->table(*member, "team_members", "delete", {{"team_id", w.teamId}, {"user_id", member->userId}}).size(), 1u);
  EXPECT_TRUE(b->table(w.owner, "team_members", "delete", {{"team_id", w.teamId}, {"user_id", w.owner.userId}}).empty())
      << "the owner deletes the team instead of leaving";
  EXPECT_EQ(b->rpc(w.owner, "delete_my_account", Json::object()), true);
  EXPECT_FALSE(b->authenticate("anything"));
  auto& db = b.db().connection();
  // Looks in the tables directly, because after the deletion no caller is left who could read
  // these rows through the normal calls.
  for (const char* sql : {"SELECT 1 FROM users WHERE id = ?", "SELECT 1 FROM vaults WHERE user_id = ?",
                          "SELECT 1 FROM teams WHERE owner_id = ?", "SELECT 1 FROM sessions WHERE user_id = ?"})
    EXPECT_TRUE(db.query(sql, {w.owner.userId}).empty()) << sql;
  // The private part is keyed by team, not by user, so it has to go with the team and needs its
  // own check.
  EXPECT_TRUE(db.query("SELECT 1 FROM team_private WHERE team_id = ?", {w.teamId}).empty());
  // Links go with their maker: nobody can revoke them afterwards.
  EXPECT_EQ(b->rpc(w.self, "delete_my_account", Json::object()), true);
  EXPECT_TRUE(db.query("SELECT 1 FROM shares WHERE owner_id = ?", {w.self.userId}).empty());
  EXPECT_TRUE(b->rpc({}, "get_share", {{"p_id", w.shareId}}).empty());
}

INSTANTIATE_TEST_SUITE_P(Engines, Rows,
                         ::testing::ValuesIn(tb::testing::testEngines()),
                         [](const auto& info) { return info.param; });

}  // namespace
