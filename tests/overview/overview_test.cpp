// The results overview as the page receives it: the worked season's hero,
// checks and summary, the view units (a share of nothing is "–"), the chips
// that never leave nothing chosen, and the search from 15 rows.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../common/core_calls.h"
#include "core/api/api.h"
#include "core/base/json.h"

namespace {

using tb::Json;

std::string readFixture(const std::string& name) { return tb::testing::fixtureText(name); }

Json call(const std::string& command, const Json& args) { return tb::testing::callValue(command, args); }

// A session on CSV text with a payout state; returns its id.
int64_t openOn(const std::string& name, const std::string& csv, const Json& state, const std::string& today = "2025-04-01") {
  // Json::array keeps files a list even when it holds a single file.
  Json args{{"files", Json::array({Json{{"name", name}, {"text", csv}}})}, {"state", state}, {"today", today}};
  return call("session.open", args)["session"].get<int64_t>();
}

// Named after its season, so no carry-over of last season's lines is pending.
int64_t workedSeason(const std::string& today = "2025-04-01") {
  return openOn("예시 시즌.csv", readFixture("examples/season_payees.csv"),
                Json::parse(readFixture("examples/season_payees.state.json")), today);
}

// Every call asks the session again, so a Json taken before a session.choose or session.edit keeps
// the old answer and has to be fetched anew.
Json overview(int64_t session, const std::string& view = "won", const std::string& query = "", bool staff = false) {
  return call("session.overview", Json{{"session", session}, {"view", view}, {"query", query}, {"staff", staff}});
}

// The pointer leads into section itself, so section must outlive it. The first row with the name
// wins, and null means there is none.
const Json* rowNamed(const Json& section, const std::string& name) {
  for (const auto& r : section["rows"])
    if (r["name"] == name) return &r;
  return nullptr;
}

TEST(Overview, WorkedSeasonHero) {
  const Json o = overview(workedSeason());
  const Json& hero = o["hero"];
  // The won figures hang together: 50,000 hearts at 100 won make 5,000,000, 70% of that is
  // 3,500,000, and taking off the 2,464,933 paid out leaves 1,035,067, which is 29.57% of the
  // company's receipts.
  EXPECT_EQ(hero["mode"], "profit");
  EXPECT_EQ(hero["title"], "예시 시즌 회사 이익");
  EXPECT_EQ(hero["big"], "1,035,067원");
  EXPECT_EQ(hero["beside"], "이익률 29.57%");
  EXPECT_EQ(hero["bar"]["text"], "회사 수령액 3,500,000원 가운데 지급 70.43%, 운영 지출 0%, 회사 이익 29.57%");
  const std::vector<std::pair<std::string, std::string>> figures = {
      {"매출 (총 후원)", "5,000,000원"},
      {"회사 수령액", "3,500,000원"},
      {"BJ · 엔터 지급 (세전)", "2,464,933원"},
      {"운영 지출", "0원"},
  };
  // The count has to match before the loop, because indexing a const Json array past its end is
  // undefined.
  ASSERT_EQ(hero["figures"].size(), figures.size());
  for (size_t i = 0; i < figures.size(); ++i) {
    EXPECT_EQ(hero["figures"][i]["label"], figures[i].first);
    EXPECT_EQ(hero["figures"][i]["value"], figures[i].second);
  }
  EXPECT_EQ(hero["figures"][0]["hint"], "후원 14건 · 후원하트 50,000개");
  EXPECT_EQ(hero["figures"][1]["hint"], "환전율 70%");
  EXPECT_EQ(hero["figures"][2]["hint"], "엔터피 25,000원 포함 · 원천징수 43,980원 포함");
  EXPECT_EQ(hero["notes"], Json::array({"부가세 10,000원은 이체에만 더하고 이익에는 넣지 않았어요"}));
  EXPECT_EQ(o["viewOptions"].size(), 3u);
  EXPECT_EQ(o["viewOptions"][1]["label"], "하트로 보기");

  // The percent view uses two bases. Profit is measured against company receipts (1,035,067 of
  // 3,500,000 is 29.6%), while the figures are measured against revenue (3,500,000 of 5,000,000 is
  // 70%).
  const Json pct = overview(workedSeason(), "pct")["hero"];
  EXPECT_EQ(pct["big"], "29.6%");
  EXPECT_EQ(pct["beside"], "회사 수령액 대비 · 이익 1,035,067원");
  EXPECT_EQ(pct["figures"][0]["value"], "100%");
  EXPECT_EQ(pct["figures"][1]["value"], "70%");
  EXPECT_EQ(pct["figures"][1]["hint"], "3,500,000원 · 환전율 70%");
  EXPECT_EQ(overview(workedSeason(), "unit")["hero"]["figures"][0]["value"], "50,000개");
}

TEST(Overview, WorkedSeasonChecksAndTheirTargets) {
  const Json entries = overview(workedSeason())["checks"]["entries"];
  std::vector<std::string> seen;
  for (const auto& e : entries) {
    // An entry may come without acts. Its target then stays blank, since acts[0] must not be read
    // from an empty list.
    std::string target = e["acts"].empty() ? "" : e["acts"][0]["kind"].get<std::string>() + ":" + e["acts"][0]["target"].get<std::string>();
    seen.push_back(e["type"].get<std::string>() + "|" + e["name"].get<std::string>() + "|" + target);
  }
  // Row checks follow the rows (largest donations first, ties in file order), tax checks last.
  EXPECT_EQ(seen, (std::vector<std::string>{"지급 음수|마루|sheet:마루", "엔터 미등록|바람|step:agency",
                                            "세금 확인|가람, 나래|step:tax"}));
  // Two days before the pay date the reminder leads the list.
  const Json due = overview(workedSeason("2025-04-08"))["checks"]["entries"];
  // With the default date of 1 April, nine days ahead of the pay date, the list above holds no
  // such entry.
  EXPECT_EQ(due[0]["type"], "정산 예정일");
  EXPECT_EQ(due[0]["tone"], "warn");
}

TEST(Overview, StaffSeePayoutsNotProfit) {
  // The percent view is asked for together with the staff flag, yet the headline stays in won: the
  // staff hero does not follow the view.
  const Json o = overview(workedSeason(), "pct", "", true);
  EXPECT_EQ(o["hero"]["mode"], "staff");
  EXPECT_EQ(o["hero"]["title"], "예시 시즌 지급");
  EXPECT_EQ(o["hero"]["big"], "2,464,933원");
  EXPECT_EQ(o["hero"]["figures"][2]["label"], "실제 이체 합계");
  EXPECT_EQ(o["hero"]["figures"][2]["hint"], "원천징수 43,980원 뺀 금액");
  // The summary is plain text of its own, so hiding profit in the hero is not enough. Neither the
  // profit nor the operating cost label may turn up in it.
  const std::string summary = o["summary"];
  EXPECT_EQ(summary.find("회사 이익"), std::string::npos);
  EXPECT_EQ(summary.find("운영 지출"), std::string::npos);
  EXPECT_EQ(o["baseline"]["text"], "기준을 잡아 두면 조건을 바꿀 때 이체 차액을 보여 드려요");
}

TEST(Overview, WorkedSeasonSummaryText) {
  const std::string summary = overview(workedSeason())["summary"];
  // BJ pay of 2,439,933 and the agency fee of 25,000 add up to the hero's 2,464,933. 큰별's 821,950
  // is 850,000 less 3.3% (28,050), while 가람 has no tax and gets the full 600,000.
  const std::string head =
      "예시 시즌 정산 요약\n"
      "매출 5,000,000원 · 회사 수령 3,500,000원 · BJ 지급(세전) 2,439,933원 · 엔터피 25,000원 · 회사 이익 1,035,067원 "
      "(29.57%)\n\n"
      "[BJ별 실이체액 · 11명]\n"
      "- 큰별 821,950원 (지급률 50%, 3.3% 원천징수)\n"
      "- 가람 600,000원 (지급률 60%, 세금 없음)\n";
  EXPECT_EQ(summary.substr(0, head.size()), head);
  // 솔 is listed with an amount of their own although the money goes to 달엔터, whose single transfer
  // below also covers 이슬. That is how 11 people can come with only 9 transfers.
  EXPECT_NE(summary.find("- 솔 50,000원 (지급률 50%, 세금 없음, 달엔터 통해 지급)\n"), std::string::npos);
  // The transfer total follows from the hero: 2,464,933 less 43,980 withheld, plus 10,000 of VAT,
  // is 2,430,953.
  EXPECT_NE(summary.find("[이체 9곳 · 2,430,953원]\n"), std::string::npos);
  EXPECT_NE(summary.find("- 달엔터 125,000원 (엔터 · 솔, 이슬)\n"), std::string::npos);
  EXPECT_NE(summary.find("\n\n확인 필요 3건: 지급 음수 · 마루 공제가 지급액보다 커서 30,000원을 돌려받아야 해요 / 엔터 미등록 · "
                         "바람 「없는엔터」"),
            std::string::npos);
}

// An MC-only row has no donations: its share of its own amount is "–".
TEST(Overview, PercentViewOfAnMcOnlyRow) {
  Json state = Json::parse(readFixture("examples/season_payees.state.json"));
  // One percent of the gross 5,000,000 won gives this person a fee of 50,000. The name is not in
  // the donation table, so the fee alone creates the row.
  state["config"]["mcFees"].push_back(Json{{"name", "진행자"}, {"pct", 1}, {"basis", "gross"}});
  const int64_t s = openOn("예시 시즌.csv", readFixture("examples/season_payees.csv"), state);
  const Json section = overview(s, "pct")["bjSection"];
  const Json* mc = rowNamed(section, "진행자");
  ASSERT_NE(mc, nullptr);
  // The amount is a share of the whole season, so no donations still give 0 of 5,000,000, or 0%.
  // The net is a share of the row's own donations, and 0 cannot be divided by.
  EXPECT_EQ((*mc)["amount"]["main"], "0%");
  EXPECT_EQ((*mc)["net"]["main"], "\xE2\x80\x93");
  EXPECT_EQ((*mc)["net"]["company"], "회사 \xE2\x80\x93");
  EXPECT_EQ((*mc)["net"]["sub"], "48,350원");  // 50,000 won of MC fee less 3.3%
  EXPECT_EQ((*mc)["sub"], "MC비만 받아요 · 후원 표에는 없는 사람");
  const Json* garam = rowNamed(section, "가람");
  ASSERT_NE(garam, nullptr);
  // 가람 received 1,000,000 of the season's 5,000,000, hence 20%, and keeps 600,000 of that
  // 1,000,000 untaxed, hence 60%.
  EXPECT_EQ((*garam)["amount"]["main"], "20%");
  EXPECT_EQ((*garam)["net"]["main"], "60%");
  EXPECT_EQ(section["columns"]["net"], "실이체 비율");
  // The table's fields: an own rate and tax mode to edit; a row paid through its agency follows the agency.
  EXPECT_EQ((*garam)["rateField"]["value"], 60);
  EXPECT_EQ((*garam)["taxChoice"]["value"], "none");
  EXPECT_EQ((*garam)["taxChoice"]["options"][0]["label"], "기본 · 3.3%");
  EXPECT_EQ((*garam)["agencyChoice"]["options"].size(), 3u);
  // A row that lives on an MC fee has no donation rate to edit, so the field is null and not zero.
  EXPECT_TRUE((*mc)["rateField"].is_null());
  const Json* sol = rowNamed(section, "솔");
  ASSERT_NE(sol, nullptr);
  EXPECT_TRUE((*sol)["taxChoice"].is_null());
  EXPECT_EQ((*sol)["tax"], "달엔터 기준");
  EXPECT_EQ((*sol)["agencyChoice"]["value"], "달엔터");
  // 큰별 has no rate of their own, so the default shows as a placeholder and not as a value.
  EXPECT_EQ((*rowNamed(section, "큰별"))["rateField"]["placeholder"], "기본 50%");
}

TEST(Overview, ChipsNeverLeaveNothingChosen) {
  const std::string csv =
      "후원시간,후원 아이디(닉네임),후원하트,참여BJ,하트점수,기여도,기타\n"
      "2025-03-01 20:00:00,a(가),100,하늘,100,0,\n";
  const Json state{{"v", 2}, {"enabled", true},
                   {"config", {{"season", "봄"}, {"platform", "panda"}, {"unitKrw", 100}, {"defaultRatePct", 50}, {"companyNetPct", 70}}}};
  // The second round's rows differ from the first's: rows repeated across files are dropped.
  const std::string second = std::string("후원시간,후원 아이디(닉네임),후원하트,참여BJ,하트점수,기여도,기타\n") +
                             "2025-03-02 20:00:00,c(다),100,하늘,100,0,\n2025-03-02 20:01:00,b(나),100,바다,100,0,\n";
  Json args{{"files", Json::array({Json{{"name", "봄 1회차.csv"}, {"text", csv}}, Json{{"name", "봄 2회차.csv"}, {"text", second}}})},
            {"state", state}};
  const int64_t s = call("session.open", args)["session"].get<int64_t>();
  Json rounds = overview(s)["rounds"];
  ASSERT_EQ(rounds["chips"].size(), 2u);
  EXPECT_EQ(rounds["count"], "전체 2회차");
  // A chip's next is the choice to send when it is pressed. Pressing the second chip while both
  // rounds are on leaves a list with just the first.
  const Json onlyFirst = rounds["chips"][1]["next"];
  EXPECT_EQ(onlyFirst.size(), 1u);
  call("session.choose", Json{{"session", s}, {"choices", {{"rounds", onlyFirst}}}});
  rounds = overview(s)["rounds"];
  EXPECT_EQ(rounds["count"], "1/2회차만 계산 중");
  EXPECT_TRUE(rounds["chips"][0]["locked"].get<bool>());
  // A null next has two meanings here: nothing to send on a locked chip, and "every round" on an
  // open one. Only the locked flag tells them apart.
  EXPECT_TRUE(rounds["chips"][0]["next"].is_null());
  EXPECT_TRUE(rounds["chips"][1]["next"].is_null());  // choosing every round again is stored as null
  EXPECT_FALSE(rounds["chips"][1]["locked"].get<bool>());
}

// Two round files kept by the session and read again for each choice.
TEST(Overview, PerformerChipsNeverLeaveNoOneIncluded) {
  const std::string header = "후원시간,후원 아이디(닉네임),후원하트,참여BJ,하트점수,기여도,기타\n";
  const std::string first = header + "2025-03-01 20:00:00,a(가),100,하늘,100,0,\n";
  const std::string second = header + "2025-03-02 20:00:00,c(다),100,하늘,100,0,\n2025-03-02 20:01:00,b(나),100,바다,100,0,\n";
  const Json state{{"v", 2}, {"enabled", true},
                   {"config", {{"season", "봄"}, {"platform", "panda"}, {"unitKrw", 100}, {"defaultRatePct", 50}, {"companyNetPct", 70}}}};
  Json args{{"files", Json::array({Json{{"name", "봄 1회차.csv"}, {"text", first}}, Json{{"name", "봄 2회차.csv"}, {"text", second}}})},
            {"state", state}};
  const int64_t s = call("session.open", args)["session"].get<int64_t>();
  // A round choice and back first: the exclusion below reads the kept files a third time.
  call("session.choose", Json{{"session", s}, {"choices", {{"rounds", overview(s)["rounds"]["chips"][1]["next"]}}}});
  // Null brings back every round. The count of two below depends on it, since 바다 appears only in
  // the second file.
  call("session.choose", Json{{"session", s}, {"choices", {{"rounds", nullptr}}}});
  EXPECT_EQ(overview(s)["performers"]["count"], "전체 2명");
  // Performers are stored the other way round from rounds: the list names who is left out, not who
  // is chosen.
  call("session.choose", Json{{"session", s}, {"choices", {{"excluded", Json::array({"하늘"})}}}});
  const Json performers = overview(s)["performers"];
  EXPECT_EQ(performers["count"], "2명 중 1명 빼고 계산 중");
  for (const auto& chip : performers["chips"]) {
    if (chip["id"] == "바다") {
      EXPECT_TRUE(chip["locked"].get<bool>());  // the last one included stays
      EXPECT_EQ(chip["title"], "바다 · 누르면 계산에서 빼요");
    } else {
      // Pressing the excluded 하늘 would empty the exclusion list, so next is an empty array and not
      // null.
      EXPECT_EQ(chip["next"], Json::array());
      EXPECT_EQ(chip["title"], "하늘 · 뺐어요. 누르면 다시 넣어요");
    }
  }
  // 하늘 has 100 hearts in each of the two rounds, and 200 hearts at 100 won make the 20,000 in the
  // warning.
  EXPECT_EQ(performers["warning"],
            "이번 정산은 하늘(후원 20,000원) 빼고 계산해요. 매출 · 지급 · 이체 목록 · 엑셀 어디에도 넣지 않고, 확인 항목에 「뺀 출연자」로 남겨요.");
}

TEST(Overview, BaselineCardAfterARateEdit) {
  const int64_t s = workedSeason();
  EXPECT_EQ(overview(s)["baseline"]["acts"][0]["op"], "setBaselineNow");
  // The baseline must be set before the rate edit, because later differences are measured from the
  // conditions held at this moment.
  call("session.edit", Json{{"session", s}, {"edit", {{"op", "setBaselineNow"}, {"today", "2025-04-01"}}}});
  EXPECT_EQ(overview(s)["baseline"]["text"], "기준 조건(4월 1일)과 같은 조건이에요");
  call("session.edit", Json{{"session", s}, {"edit", {{"op", "setRule"}, {"name", "가람"}, {"patch", {{"ratePct", 50}}}}}});
  const Json o = overview(s);
  // 가람's share falls from 600,000 to 500,000 won.
  EXPECT_EQ(o["baseline"]["text"],
            "기준 조건(4월 1일)과 다르게 계산 중이에요. 차이는 기준 조건 대비예요 · 회사 이익 +100,000원 · 이체 합계 "
            "\xE2\x88\x92" "100,000원");
  // 가람 is untaxed, so the whole cut of 100,000 moves from the transfers to the profit, and the two
  // deltas differ only in sign.
  EXPECT_EQ(o["hero"]["delta"], "기준 대비 +100,000원");
  // The literal is split after the minus sign because a hex escape would otherwise take the digits
  // of 100 as part of itself.
  EXPECT_EQ((*rowNamed(o["bjSection"], "가람"))["net"]["delta"], "기준 \xE2\x88\x92" "100,000원");
  EXPECT_EQ((*rowNamed(o["bjSection"], "나래"))["net"]["delta"], "기준 변동 없음");
}

}  // namespace
