// Agency links in the checks list of a settle session: a link whose agency's
// page now reads differently, and a link close to its end, looked at with the
// page's clock and only on the undated page.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "../common/core_calls.h"
#include "core/base/json.h"
#include "core/engine/calendar_date.h"
#include "core/engine/iso_time.h"

namespace {

using tb::Json;
using tb::testing::callReply;
using tb::testing::callValue;
using tb::testing::fixtureText;

// Kept in 64 bits because products such as 30 * kDay (2,592,000,000) are past the range of a
// 32-bit int.
constexpr int64_t kDay = 86'400'000;
// 03:00 UTC is noon in Korea, so this instant falls on 2025-04-01 in both zones and agrees with
// the "today" the tests pass.
const int64_t kNow = *tb::engine::isoTimeMs("2025-04-01T03:00:00.000Z");

// As the page writes them (toISOString).
std::string iso(int64_t ms) {
  // Needs ms at or after 1970: division truncates toward zero, so an earlier time would leave a
  // negative rest. For kNow + 6 * kDay the rest is 10,800,000, which prints as T03:00:00.000Z.
  const int64_t days = ms / kDay, rest = ms % kDay;
  char time[20];
  // The int casts matter: %d reads an int, and passing an int64_t through the variable arguments
  // would be undefined.
  std::snprintf(time, sizeof time, "T%02d:%02d:%02d.%03dZ", int(rest / 3'600'000), int(rest / 60'000 % 60), int(rest / 1000 % 60),
                int(rest % 1000));
  return tb::engine::formatDate(tb::engine::fromDayNumber(days)) + time;
}

int64_t openExample() {
  Json args{{"files", Json::array({Json{{"name", "season_payees.csv"}, {"text", fixtureText("examples/season_payees.csv")}}})},
            {"state", Json::parse(fixtureText("examples/season_payees.state.json"))},
            {"today", "2025-04-01"}};
  return callValue("session.open", args).value("session", int64_t{0});
}

// The digest describes the page as the session stands at the moment of the call, so call this
// after the edits it should cover and before those it should not.
std::string digestOf(int64_t s, const char* today) {
  return callValue("outputs.shareLink", Json{{"settleSession", s}, {"name", "달엔터"}, {"kind", "agency"}, {"today", today}})
      .value("digest", "");
}

// Passing nullptr as the digest makes a link without that key, and sealable = false one without
// contentKey, which the cases treat as a link that cannot be re-sealed.
Json link(const std::string& agency, const Json& digest, int64_t expires, bool sealable = true) {
  // The counter lives as long as the test program, so ids stay distinct across tests; starting
  // from 100000000000 keeps the last group at twelve digits.
  static int n = 0;
  Json l{{"id", "0f8c2a4e-1b2d-4c3e-9f00-" + std::to_string(100000000000 + ++n)},
         {"agency", agency},
         {"linkKey", "a2V5"},
         {"createdAt", "2025-03-20T00:00:00.000Z"},
         {"expiresAt", iso(expires)}};
  if (sealable) l["contentKey"] = "Y29udGVudA";
  if (!digest.is_null()) l["digest"] = digest;
  return l;
}

// Each call sends the whole list, not an addition to it. The ASSERT only leaves this helper on
// failure; the calling test runs on.
void setLinks(int64_t s, const Json& links) {
  ASSERT_TRUE(callReply("session.edit", Json{{"session", s}, {"edit", {{"op", "setShareLinks"}, {"links", links}}}}).value("ok", false));
}

// The overview's link entries as "type|name|text|act label>kind>target".
std::vector<std::string> linkEntries(int64_t s, bool vaultOpen, const char* today = "2025-04-01") {
  // nowMs stays at kNow whatever "today" a test passes, so the two can be varied apart.
  Json model = callValue("session.overview", Json{{"session", s}, {"today", today}, {"nowMs", kNow}, {"vaultOpen", vaultOpen}});
  std::vector<std::string> out;
  for (const auto& e : model["checks"]["entries"]) {
    if (e.value("type", "") != "확인 링크") continue;
    std::string line = e.value("name", "") + "|" + e.value("text", "");
    // An entry without buttons ends right after its text, which is how a case expects "no button".
    for (const auto& a : e["acts"]) line += "|" + a.value("label", "") + ">" + a.value("kind", "") + ">" + a.value("target", "");
    out.push_back(line);
  }
  return out;
}

const std::string kStale = "달엔터|· 정산이 바뀌었는데 엔터는 아직 예전 정산서를 봐요|최신으로 바꾸기>refreshLinks>달엔터";
// n counts links, while names lists each agency once. The caller passes act with its leading "|",
// or empty for no button.
std::string ending(const std::string& names, int n, const std::string& act) {
  return names + "|· " + std::to_string(n) + "개가 6일 안에 끝나요. 계속 보게 하려면 새 링크를 만들어 보내 주세요" + act;
}

TEST(ShareLinkChecks, StaleAndEndingLinksByTheirRecords) {
  const int64_t s = openExample();
  const std::string fresh = digestOf(s, "2025-04-01");
  // digestOf falls back to a default when the reply has no digest, so the length is checked before
  // the cases build on it.
  ASSERT_EQ(fresh.size(), 16u);
  struct Case {
    const char* what;
    Json links;
    // Stale entries are expected only with the vault open; ending entries are expected with it
    // closed too.
    bool vaultOpen;
    std::vector<std::string> expected;
  };
  // The six-day limit is inclusive: exactly 6 * kDay is reported and one second more is not. When
  // a link is both stale and ending, the stale entry comes first.
  const std::vector<Case> cases = {
      {"sealed over the page as it is", Json::array({link("달엔터", fresh, kNow + 30 * kDay)}), true, {}},
      {"older page", Json::array({link("달엔터", "0000000000000000", kNow + 30 * kDay)}), true, {kStale}},
      {"no digest kept counts as older", Json::array({link("달엔터", nullptr, kNow + 30 * kDay)}), true, {kStale}},
      {"older page, vault closed", Json::array({link("달엔터", "0000000000000000", kNow + 30 * kDay)}), false, {}},
      {"older page, cannot be re-sealed", Json::array({link("달엔터", "0000000000000000", kNow + 30 * kDay, false)}), true, {}},
      {"older page but expired", Json::array({link("달엔터", "0000000000000000", kNow - 1000)}), true, {}},
      {"ends in exactly six days", Json::array({link("달엔터", fresh, kNow + 6 * kDay)}), false,
       {ending("달엔터", 1, "|링크 보기>links>달엔터")}},
      {"ends a second after six days", Json::array({link("달엔터", fresh, kNow + 6 * kDay + 1000)}), false, {}},
      // Two ending links of one agency name it once; an agency no longer paid gets no button.
      {"ending, agency gone first",
       Json::array({link("없는엔터", nullptr, kNow + kDay), link("달엔터", fresh, kNow + 2 * kDay), link("달엔터", fresh, kNow + 3 * kDay)}),
       true, {ending("없는엔터, 달엔터", 3, "")}},
      {"stale and ending", Json::array({link("달엔터", "0000000000000000", kNow + 2 * kDay)}), true,
       {kStale, ending("달엔터", 1, "|링크 보기>links>달엔터")}},
  };
  for (const auto& c : cases) {
    // All cases share one session, so each must replace the links of the case before.
    setLinks(s, c.links);
    EXPECT_EQ(linkEntries(s, c.vaultOpen), c.expected) << c.what;
  }
  callReply("session.close", Json{{"session", s}});
}

TEST(ShareLinkChecks, ChangedFiguresMakeALinkStaleANewDayDoesNot) {
  const int64_t s = openExample();
  setLinks(s, Json::array({link("달엔터", digestOf(s, "2025-04-01"), kNow + 30 * kDay)}));
  // The digest was taken on 2025-04-01 and is compared on 2025-04-09: the date alone must not make
  // it differ.
  EXPECT_TRUE(linkEntries(s, true, "2025-04-09").empty());
  // 솔 is paid through 달엔터: her new rate changes the agency's page.
  ASSERT_TRUE(callReply("session.edit", Json{{"session", s}, {"edit", {{"op", "setRule"}, {"name", "솔"}, {"patch", {{"ratePct", 41}}}}}})
                  .value("ok", false));
  EXPECT_EQ(linkEntries(s, true), std::vector<std::string>{kStale});
  // Re-sealed with the page as it is now (what refreshing stores), the entry goes.
  setLinks(s, Json::array({link("달엔터", digestOf(s, "2025-04-02"), kNow + 30 * kDay)}));
  // The digest is from 04-02 while the overview is read for 04-01, so this also covers a digest of
  // another day.
  EXPECT_TRUE(linkEntries(s, true).empty());
  callReply("session.close", Json{{"session", s}});
}

// Without the page's clock the links are not looked at.
TEST(ShareLinkChecks, NoClockNoLinkEntries) {
  const int64_t s = openExample();
  // This link would count as both stale and ending with a working clock, so the missing entries
  // can only come from the unusable nowMs below.
  setLinks(s, Json::array({link("달엔터", "0000000000000000", kNow + kDay)}));
  Json model = callValue("session.overview", Json{{"session", s}, {"vaultOpen", true}, {"nowMs", "soon"}});
  for (const auto& e : model["checks"]["entries"]) EXPECT_NE(e.value("type", ""), "확인 링크");
  callReply("session.close", Json{{"session", s}});
}

}  // namespace
