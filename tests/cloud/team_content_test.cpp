// A team's two texts: nothing private reaches the shared part, the owner's
// join gives back the bundle they saved, and staff get the shared part only.
#include <gtest/gtest.h>

#include "core/base/json.h"
#include "core/cloud/team_content.h"

namespace cloud = tb::cloud;
using tb::Json;
using Plain = nlohmann::json;  // compares objects without regard to key order

namespace {

// Two workspaces: "a" holds every kind of private item, "b" none.
Json stateA() {
  // Private items sit in five places: the expenses of the config, of its baseline, of a profile
  // and of that profile's baseline, and the summary of a final. Each has its own amount, so a leak
  // can be traced to its place. The chzzk profile has an empty list, with nothing to move.
  return Json::parse(R"({
    "v": 3, "enabled": true,
    "config": {"season": "봄", "expenses": [{"label": "장비", "amountKrw": 300000}]},
    "rules": [{"name": "큰별", "ratePct": 50}],
    "baseline": {"on": "2026-03-01", "config": {"expenses": [{"label": "옛 장비", "amountKrw": 1}]}, "rules": []},
    "profiles": {"soop": {"config": {"platform": "soop", "expenses": [{"label": "숲 지출", "amountKrw": 2}]},
                          "baseline": {"on": "2026-01-01", "config": {"expenses": [{"label": "숲 옛 지출", "amountKrw": 3}]}}},
                 "chzzk": {"config": {"platform": "chzzk", "expenses": []}}},
    "finals": {"봄 1회차": {"on": "2026-03-31", "transfers": [{"name": "큰별", "transferKrw": 821950}],
                            "summary": {"profitKrw": 1035067, "marginPct": 29.5}}}
  })");
}

// Memory makes the version 4 whether or not there is a company; a company alone makes it 3, and
// neither makes it 2. Each state is stored as JSON text inside the JSON, hence the inner dump.
std::string bundle(bool company, bool memory) {
  Json b = {{"v", memory ? 4 : company ? 3 : 2},
            {"active", "a"},
            {"list", Json::array({{{"id", "a"}, {"name", "A팀"}}, {{"id", "b"}, {"name", "B팀"}}})},
            {"states", {{"a", stateA().dump()}, {"b", R"({"enabled":false,"config":{"expenses":[]}})"}}}};
  if (company) b["company"] = {{"fixedCosts", Json::array({{{"label", "사무실"}, {"amountKrw", 1500000}}})}};
  if (memory) b["memory"] = Json::array({{{"id", "m1"}, {"text", "큰별은 격주 지급"}, {"on", ""}}});
  return b.dump();
}

// Parses twice, first the bundle and then each state's text. Returning Plain lets tests compare
// states by content, even where splitting and joining moved a key.
Plain states(const std::string& bundleText) {
  Plain out = Plain::object();
  const Plain bundle = Plain::parse(bundleText);
  for (const auto& [id, text] : bundle["states"].items()) out[id] = Plain::parse(text.get<std::string>());
  return out;
}

// Checks the known private places one by one, then searches the raw shared text for figures and
// labels, which would also catch a copy left somewhere unexpected.
TEST(TeamContent, TheSharedPartCarriesNoPrivateFigure) {
  auto parts = cloud::splitTeamBundle(bundle(true, true));
  ASSERT_TRUE(parts.ok()) << parts.error();
  const Plain shared = Plain::parse(parts->shared);
  EXPECT_EQ(shared["v"], 4) << "memory stays shared";
  EXPECT_FALSE(shared.contains("company"));
  const Plain a = states(parts->shared)["a"];
  // Expenses are emptied but the list itself stays, which gives the join a place to put them back.
  // A summary is removed outright.
  EXPECT_EQ(a["config"]["expenses"], Plain::array());
  EXPECT_EQ(a["baseline"]["config"]["expenses"], Plain::array());
  EXPECT_EQ(a["profiles"]["soop"]["config"]["expenses"], Plain::array());
  EXPECT_EQ(a["profiles"]["soop"]["baseline"]["config"]["expenses"], Plain::array());
  EXPECT_FALSE(a["finals"]["봄 1회차"].contains("summary"));
  EXPECT_EQ(a["finals"]["봄 1회차"]["transfers"][0]["transferKrw"], 821950) << "transfers are shared work";
  EXPECT_EQ(a["rules"][0]["ratePct"], 50);
  // No amount of the private part appears anywhere in the shared text.
  for (const char* figure : {"300000", "1035067", "1500000", "장비", "숲 지출", "숲 옛 지출", "사무실"})
    EXPECT_EQ(parts->shared.find(figure), std::string::npos) << figure;

  // The private text has its own version number, unrelated to the bundle's 4.
  const Plain priv = Plain::parse(parts->privateText);
  EXPECT_EQ(priv["v"], 2);
  EXPECT_EQ(priv["company"]["fixedCosts"][0]["amountKrw"], 1500000);
  EXPECT_FALSE(priv["states"].contains("b")) << "a workspace without private items has no entry";
  EXPECT_EQ(priv["states"]["a"]["summaries"]["봄 1회차"]["profitKrw"], 1035067);
}

// Runs without and with a company, because the private text is version 1 without one and version 2
// with one.
TEST(TeamContent, TheOwnersJoinGivesBackWhatTheySaved) {
  for (const bool company : {false, true}) {
    const std::string original = bundle(company, false);
    auto parts = cloud::splitTeamBundle(original);
    ASSERT_TRUE(parts.ok()) << parts.error();
    EXPECT_EQ(Plain::parse(parts->privateText)["v"], company ? 2 : 1);
    EXPECT_EQ(Plain::parse(parts->privateText).contains("company"), company);
    auto joined = cloud::joinTeamBundle(parts->shared, parts->privateText);
    ASSERT_TRUE(joined.ok()) << joined.error();
    EXPECT_EQ(states(*joined), states(original));
    const Plain back = Plain::parse(*joined), before = Plain::parse(original);
    EXPECT_EQ(back["v"], before["v"]);
    // The null default makes two missing companies compare equal, so one line serves both rounds
    // of the loop.
    EXPECT_EQ(back.value("company", Plain()), before.value("company", Plain()));
    EXPECT_EQ(back["list"], before["list"]);
  }
}

// The missing private text marks the reader as staff. The join must then strip the shared part
// itself and not rely on the writer having split it.
TEST(TeamContent, StaffGetTheSharedPartEvenWhenItSmugglesPrivateItems) {
  // A shared text written by an older or careless client with figures left in.
  const std::string smuggling = bundle(false, false);
  auto joined = cloud::joinTeamBundle(smuggling, std::nullopt);
  ASSERT_TRUE(joined.ok()) << joined.error();
  const Plain a = states(*joined)["a"];
  EXPECT_EQ(a["config"]["expenses"], Plain::array());
  EXPECT_FALSE(a["finals"]["봄 1회차"].contains("summary"));
  EXPECT_FALSE(Plain::parse(*joined).contains("company"));
}

TEST(TeamContent, PrivateItemsGoOnlyWhereTheirPlaceExists) {
  const std::string shared =
      R"({"v":2,"active":"a","list":[{"id":"a","name":"A"}],"states":{"a":"{\"config\":{\"expenses\":[]},\"finals\":{}}"}})";
  const std::string priv =
      R"({"v":1,"states":{"a":{"expenses":[1],"profiles":{"soop":[2]},"baseline":[3],"summaries":{"gone":{"profitKrw":4}}},"zz":{"expenses":[5]}}})";
  // Workspace "a" has a config and an empty finals, but no profiles, no baseline and no round
  // called "gone". So [1] lands in the config, while 2, 3, 4 and the entry for the unlisted "zz"
  // are dropped.
  auto joined = cloud::joinTeamBundle(shared, priv);
  ASSERT_TRUE(joined.ok()) << joined.error();
  const Plain a = states(*joined)["a"];
  // Whole-object equality also proves that the join created no empty profiles, baseline or final
  // on the way.
  EXPECT_EQ(a, Plain::parse(R"({"config":{"expenses":[1]},"finals":{}})"));
  EXPECT_FALSE(states(*joined).contains("zz"));
}

// Splitting gives one message for unreadable text, an unsplittable version and states that are not
// an object. Joining has its own message for a bad private text, where "states" is required.
TEST(TeamContent, RefusalsInTheOperatorsWords) {
  const std::string notSplittable = "팀 내용은 작업공간 묶음(v2 · v3 · v4)만 나눌 수 있어요";
  for (const char* text : {"not json", R"({"v":1,"payout":"{}"})", R"({"v":5,"states":{}})", R"({"v":2,"states":[]})"}) {
    auto r = cloud::splitTeamBundle(text);
    ASSERT_FALSE(r.ok()) << text;
    EXPECT_EQ(r.error(), notSplittable) << text;
  }
  // Valid on its own, so each refusal in the loop below is due to the private text.
  const std::string shared = R"({"v":2,"active":"a","list":[{"id":"a","name":"A"}],"states":{"a":"{}"}})";
  for (const char* priv : {"nope", R"({"v":3,"states":{}})", R"({"v":1,"states":[]})", R"({"v":1})"}) {
    auto r = cloud::joinTeamBundle(shared, std::string(priv));
    ASSERT_FALSE(r.ok()) << priv;
    EXPECT_EQ(r.error(), "대표 전용 내용을 읽지 못했어요") << priv;
  }
  // An unknown version in the shared text is named in the error, unlike in splitting, where the
  // message is fixed.
  auto newer = cloud::joinTeamBundle(R"({"v":7,"states":{}})", std::nullopt);
  ASSERT_FALSE(newer.ok());
  EXPECT_NE(newer.error().find("(v7)"), std::string::npos) << newer.error();
}

}  // namespace
