/*
 * Exercises the saved payout state and the operations that change it. Stored text or JSON goes
 * through readState, which replaces or drops what it can't use, and serializeState writes the
 * canonical form that the tests inspect. The operations take a state and return the changed one,
 * so a test chains them by assigning the result back. Version 2 data is read strictly as written,
 * while data without a version gets the older meanings.
 */
#include <gtest/gtest.h>

#include "core/engine/payout_state.h"
#include "core/engine/state_ops.h"

using namespace tb::engine;
using tb::Json;

namespace {

// Goes through the serialized text on purpose, so tests see what would be saved and not just the
// in-memory fields.
Json stored(const PayoutState& s) { return Json::parse(serializeState(s)); }

}  // namespace

TEST(PayoutState, UnreadableTextGivesDefaultsAndVersionComesFirst) {
  // Empty text, broken JSON and valid JSON that isn't an object all end in the same defaults.
  for (const char* text : {"", "not json", "[1,2]", "42", "null"}) {
    PayoutState s = readState(std::string_view(text));
    EXPECT_FALSE(s.enabled) << text;
    EXPECT_EQ(s.config.unitKrw, 100) << text;
  }
  std::string out = serializeState(defaultState());
  // rfind with position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(out.rfind("{\"v\":2,", 0), 0u) << out;
  Json j = Json::parse(out);
  EXPECT_TRUE(j["config"]["defaultRatePct"].is_null());
  EXPECT_EQ(j["config"]["companyNetPct"], 100);
  // Empty holds are left out of the output instead of being written as an empty object.
  EXPECT_FALSE(j.contains("holds"));
}

TEST(PayoutState, LegacyFormsMigrate) {
  // Each case names one value by JSON Pointer. Percentages out of range are clamped (150 becomes
  // 100, -5 becomes 0), while wrong types fall back to the default. Won amounts are cut toward
  // zero, so -12.7 gives -12 and 0.9 gives 0, which for roundSupportKrw means unset. A percentage
  // is kept to two decimals: 12.345 becomes 12.35.
  struct Case {
    const char* text;
    const char* pointer;
    Json want;
  } cases[] = {
      // withholding flag of old rules; "none" in old data means "inherit".
      {R"({"rules":{"가":{"withholding":true}}})", "/rules/가/taxMode", "withholding33"},
      {R"({"rules":{"가":{"taxMode":"none"}}})", "/rules/가/taxMode", nullptr},
      {R"({"v":2,"rules":{"가":{"taxMode":"none"}}})", "/rules/가/taxMode", "none"},
      {R"({"rules":{"가":{"taxMode":"bogus"}}})", "/rules/가/taxMode", nullptr},
      {R"({"config":{"defaultRatePct":0}})", "/config/defaultRatePct", nullptr},
      {R"({"v":2,"config":{"defaultRatePct":0}})", "/config/defaultRatePct", 0},
      {R"({"v":2,"config":{"companyNetPct":150}})", "/config/companyNetPct", 100},
      {R"({"v":2,"config":{"companyNetPct":"80"}})", "/config/companyNetPct", 100},
      {R"({"v":2,"config":{"companyNetPct":-5}})", "/config/companyNetPct", 0},
      {R"({"v":2,"config":{"unitKrw":-3}})", "/config/unitKrw", 0},
      {R"({"v":2,"config":{"p2pCodePct":"x"}})", "/config/p2pCodePct", 60},
      {R"({"v":2,"config":{"roundSupportKrw":0.9}})", "/config/roundSupportKrw", nullptr},
      {R"({"v":2,"config":{"payDate":"2025-02-30"}})", "/config/payDate", nullptr},
      {R"({"v":2,"config":{"payDate":"2024-02-29"}})", "/config/payDate", "2024-02-29"},
      {R"({"v":2,"config":{"payCycle":{"every":"month","day":31}}})", "/config/payCycle", nullptr},
      {R"({"v":2,"config":{"payCycle":{"every":"month","day":-1}}})", "/config/payCycle/day", -1},
      {R"({"v":2,"config":{"expenses":[{"label":"a","amount":-12.7},3]}})", "/config/expenses/0/amount", -12},
      {R"({"v":2,"config":{"agencies":[{"name":"  "},{"name":" 엔터A ","feePct":12.345}]}})",
       "/config/agencies/0/name", "엔터A"},
      {R"({"v":2,"config":{"agencies":[{"name":"A","feePct":12.345}]}})", "/config/agencies/0/feePct", 12.35},
      {R"({"v":2,"config":{"sourceFees":[{"label":"x"},{"id":"k"}]}})", "/config/sourceFees/0/id", "fee1"},
      // A known P2P site marked p2p is its own default and is dropped; codes are normalised.
      {R"({"v":2,"config":{"p2pSiteRules":{"WeDisk":"p2p","www.newsite.com":"normal"}}})",
       "/config/p2pSiteRules", Json{{"newsite", "normal"}}},
      {R"({"v":2,"answered":["a","b","a",3]})", "/answered", Json{"a", "b"}},
  };
  for (const auto& c : cases) {
    Json got = stored(readState(std::string_view(c.text)));
    Json::json_pointer ptr(c.pointer);
    // A wanted null accepts both an absent key and an explicit null, since either one means unset.
    if (c.want.is_null() && !got.contains(ptr)) continue;
    ASSERT_TRUE(got.contains(ptr)) << c.text;
    EXPECT_EQ(got[ptr], c.want) << c.text;
  }
}

TEST(PayoutState, MarksHoldsAndFinalsSurviveReading) {
  // Longer than the 200 characters kept for an account, to show that it is cut and the mark isn't
  // rejected.
  std::string longAccount(250, 'x');
  Json in = {{"v", 2},
             {"paid",
              {{"봄", {{"엔터 · A", {{"amount", 1000.9}, {"on", "2025-01-02"}, {"keyed", true}, {"account", longAccount}}},
                       {"B", {{"amount", "x"}}},
                       {"C", {{"amount", 5}, {"on", "2025-01-03"}, {"returned", "2025-01-04"}}}}}}},
             {"holds", {{"봄", {{"A", {{"reason", "예금주 다름"}, {"on", "2025-01-02"}}}, {"B", {{"reason", "모름"}}}}}}},
             {"finals", {{"봄", {{"season", "봄"}, {"transfers", {{"A", 10}}}, {"keyed", true}}}, {"bad", 3}}}};
  Json out = stored(readState(in));
  EXPECT_EQ(out["paid"]["봄"]["엔터 · A"]["amount"], 1000);
  EXPECT_EQ(out["paid"]["봄"]["엔터 · A"]["account"].get<std::string>().size(), 200u);
  // An amount that isn't a number drops the whole mark, unlike a fractional one, which is cut from
  // 1000.9 to 1000.
  EXPECT_FALSE(out["paid"]["봄"].contains("B"));
  EXPECT_EQ(out["paid"]["봄"]["C"]["returned"], "2025-01-04");
  EXPECT_EQ(out["holds"]["봄"].size(), 1u);
  EXPECT_EQ(out["finals"]["봄"]["transfers"]["A"], 10);
  // A final must be an object; the plain 3 is dropped without affecting its neighbour.
  EXPECT_FALSE(out["finals"].contains("bad"));
  // Reading the stored form again changes nothing.
  EXPECT_EQ(serializeState(readState(out)), out.dump());
}

TEST(PayoutState, AliasesChannelsAndLinksAreCleaned) {
  Json in = {{"v", 2},
             {"aliases", {{" a ", "b"}, {"b", "c"}, {"x", "y"}, {"y", "x"}, {"self", "self"}, {"", "z"}}},
             {"channels", {{"가", {{"panda", "abc_1"}, {"soop", "AB"}}}, {"나", {{"soop", "x"}}}}},
             {"shareLinks", Json::array({{{"id", "1"}, {"agency", "A"}, {"linkKey", "k"}, {"createdAt", "t"},
                                          {"expiresAt", "u"}},
                                         {{"id", "2"}}})}};
  Json out = stored(readState(in));
  // Names are trimmed and chains followed to their end, so a to b to c is stored as a to c. Self
  // references, the x and y loop and the blank name have no usable end and are dropped.
  EXPECT_EQ(out["aliases"], (Json{{"a", "c"}, {"b", "c"}}));
  // Each bad channel id is dropped on its own, and a payee left with none disappears entirely.
  EXPECT_EQ(out["channels"], (Json{{"가", {{"panda", "abc_1"}}}}));
  // The second link has only an id and lacks the other fields, so it isn't kept.
  EXPECT_EQ(out["shareLinks"].size(), 1u);
}

TEST(PayoutStateOps, PlatformProfilesRoundTrip) {
  PayoutState s = defaultState();
  s.rules["가"].rateBp = 5000;
  s = choosePlatform(s, "panda");  // first choice keeps the rules
  ASSERT_TRUE(s.rules.contains("가"));
  EXPECT_TRUE(s.enabled);
  s.paid["봄"]["가"] = PaidMark{100, "2025-01-01", true, {}, {}};
  // Switching away stores the panda rules and config as a profile. A platform seen for the first
  // time starts with empty rules and its own preset, here the net basis with three source fees.
  s = choosePlatform(s, "youtube");
  EXPECT_TRUE(s.rules.empty());
  EXPECT_EQ(s.config.shareBasis, "net");
  EXPECT_EQ(s.config.sourceFees.size(), 3u);
  s.rules["유"].rateBp = 7000;
  s.answered = {"platform", "fees"};
  // Compared as text after the round trip, so any field lost while the profile was put away would
  // show.
  std::string youtubeRules = toJson(s.rules).dump();
  s = choosePlatform(s, "panda");
  EXPECT_TRUE(s.rules.contains("가"));
  EXPECT_EQ(s.config.unitKrw, 100);
  s = choosePlatform(s, "youtube");
  EXPECT_EQ(toJson(s.rules).dump(), youtubeRules);
  EXPECT_EQ(s.answered, (std::vector<std::string>{"platform", "fees"}));
  // Paid marks are not part of a profile: the one made under panda is still there under youtube.
  EXPECT_TRUE(s.paid.contains("봄"));
  Json out = stored(s);
  // Only the inactive platform sits in profiles. The active one lives in the state itself, so
  // after returning to youtube just panda is left.
  EXPECT_EQ(out["profiles"].size(), 1u);
  EXPECT_EQ(out["profiles"]["panda"]["config"]["platform"], "panda");
}

TEST(PayoutStateOps, RenameRulesAndDefaultRate) {
  PayoutState s = defaultState();
  // The first agency has a blank name and so does the agency in 나's rule. Matching rules by the
  // old name alone would rename that rule as well.
  s.config.agencies = {AgencyRecord{"", {}, "none"}, AgencyRecord{"엔터", {}, "none"}};
  s.rules["가"].agency = "엔터";
  s.rules["나"].agency = "";
  s = renameAgency(s, 0, "새이름");  // blank old name touches no rule
  EXPECT_EQ(s.rules.find("나")->agency, "");
  s = renameAgency(s, 1, " 새엔터 ");
  EXPECT_EQ(s.rules.find("가")->agency, "새엔터");
  s = setRule(s, "다", Json{{"ratePct", 55.555}, {"taxMode", "vat10"}}, true);
  EXPECT_EQ(s.rules.find("다")->basis, "none");
  // 55.555% is 5,555.5 basis points, rounded half up to 5,556.
  EXPECT_EQ(s.rules.find("다")->rateBp, 5556);
  // Applying the default clears the payee's own rate instead of copying the season's value, so
  // later changes of the default still reach them. The unknown name must do no harm.
  s = applyDefaultRate(s, {"다", "없음"});
  EXPECT_FALSE(s.rules.find("다")->rateBp.has_value());
  // The patch is not all or nothing: month 13 leaves payDate unset, while the season and
  // percentage beside it still apply.
  s = setSeasonConfig(s, Json{{"season", "여름"}, {"companyNetPct", 70}, {"payDate", "2025-13-01"}});
  EXPECT_EQ(s.config.season, "여름");
  EXPECT_EQ(s.config.companyNetBp, 7000);
  EXPECT_FALSE(s.config.payDate.has_value());
}

TEST(PayoutStateOps, CarryOverAndBaseline) {
  PayoutState s = defaultState();
  s.enabled = true;
  s.config.season = "봄";
  s.config.payDate = "2025-03-01";
  s.rules["가"].supports = {{"교통", 1000}};
  s.config.expenses = {{"장비", 5000}};
  auto notice = carryOver(s, "여름");
  ASSERT_TRUE(notice);
  // One support line and one expense line; the pay date isn't counted, though clearing removes it
  // too.
  EXPECT_EQ(notice->lines, 2);
  // The season name is trimmed before comparing, so this is still the same season and nothing
  // carries over.
  EXPECT_FALSE(carryOver(s, " 봄 "));
  PayoutState cleared = clearCarryOver(s, "여름");
  EXPECT_EQ(cleared.config.season, "여름");
  EXPECT_FALSE(cleared.config.payDate);
  EXPECT_FALSE(carryOver(cleared, "가을"));

  s.rules["가"].rateBp = 6000;
  s.config.agencies = {AgencyRecord{"엔터", 1000, "none"}};
  // The baseline remembers the current conditions. Below, names and accounts change without
  // counting as conditions, and then a rate changes, which does.
  s = setBaselineNow(s, "2025-01-01");
  std::string before = conditionsText(s.config, s.rules);
  s.config.season = "다른 이름";  // not a condition
  s.rules["가"].account = "국민 · 123 · 가";
  EXPECT_EQ(conditionsText(s.config, s.rules), before);
  s.rules["가"].rateBp = 7000;
  s.rules["새"].account = "신한 · 456 · 새";
  s.config.agencies[0].account = "하나 · 789 · 엔터";
  EXPECT_NE(conditionsText(s.config, s.rules), before);
  // Only conditions go back: the rate returns from 7,000 to 6,000. Accounts entered after the
  // baseline stay, even for a payee whose rule didn't exist then, and so does the season name.
  PayoutState back = revertBaseline(s);
  EXPECT_EQ(back.rules.find("가")->rateBp, 6000);
  EXPECT_EQ(back.rules.find("가")->account, "국민 · 123 · 가");
  EXPECT_EQ(back.rules.find("새")->account, "신한 · 456 · 새");
  EXPECT_EQ(back.config.agencies[0].account, "하나 · 789 · 엔터");
  EXPECT_EQ(back.config.season, "다른 이름");
  EXPECT_FALSE(clearBaseline(back).baseline);
}
