// The streamer's detail sheet read through the command the page calls: hero
// line by tax mode and sign, calculation and company lines, the round table
// with its notes, the place among the rows, and same-person links.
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

// The whole reply: refusals are part of what is tested here.
Json call(const std::string& command, const Json& args) { return tb::testing::callReply(command, args); }

int64_t open(const std::string& fileName, const std::string& text, const Json& state) {
  Json args{{"files", Json::array({Json{{"name", fileName}, {"text", text}}})}, {"state", state}, {"today", "2025-04-01"}};
  Json reply = call("session.open", args);
  EXPECT_TRUE(reply.value("ok", false)) << reply.dump();
  return reply["value"].value("session", int64_t{0});
}

int64_t openExample(const std::string& base) {
  return open(base + ".csv", readFixture("examples/" + base + ".csv"),
              Json::parse(readFixture("examples/" + base + ".state.json")));
}

Json sheet(int64_t session, const std::string& name) {
  Json reply = call("sheets.streamer", Json{{"session", session}, {"name", name}});
  EXPECT_TRUE(reply.value("ok", false)) << name << ": " << reply.dump();
  return reply.value("value", Json::object());
}

// label → value of a sheet's line list.
std::string valueOf(const Json& lines, const std::string& label) {
  for (const auto& l : lines)
    if (l.value("label", "") == label) return l.value("value", "");
  return "(없음)";
}

std::vector<std::string> labels(const Json& lines) {
  std::vector<std::string> out;
  for (const auto& l : lines) out.push_back(l.value("label", ""));
  return out;
}

class ExampleSeason : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { session_ = openExample("season_payees"); }
  static void TearDownTestSuite() { call("session.close", Json{{"session", session_}}); }
  static int64_t session_;
};
int64_t ExampleSeason::session_ = 0;

TEST_F(ExampleSeason, HeroLineByTaxModeAndSign) {
  struct Case {
    const char* name;
    const char* netText;
    const char* hero;
  } cases[] = {
      {"가람", "600,000원", "세금 없이 세전 금액 그대로 보내요"},
      {"다온", "322,353원", "세전 333,333원에서 원천징수 10,980원을 뺐어요"},
      {"라온", "155,000원", "세전 150,000원에 부가세 5,000원을 더했어요"},
      {"마루", "\u221230,000원", "공제가 더 커서 30,000원을 돌려받아야 해요"},
      // Paid through the agency: its mode, whatever the BJ's own.
      {"솔", "50,000원", "달엔터로 모아 보내요 · 세금 없음"},
      // An agency of its own name pays the BJ as an individual under the agency's VAT.
      {"별", "55,000원", "세전 50,000원에 부가세 5,000원을 더했어요"},
      // Withholding that takes the whole pre-tax: net 0, still a withholding line.
      {"하랑", "0원", "세전 3,300원에서 원천징수 3,300원을 뺐어요"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Json s = sheet(session_, c.name);
    EXPECT_EQ(s.value("netText", ""), c.netText);
    EXPECT_EQ(s.value("heroLine", ""), c.hero);
  }
  EXPECT_EQ(sheet(session_, "가람").value("season", ""), "예시 시즌");
}

TEST_F(ExampleSeason, CalculationLinesPerTaxMode) {
  // Withholding with a support: the taxed base names its parts, taxes are subtracted.
  Json daon = sheet(session_, "다온")["calculation"];
  EXPECT_EQ(labels(daon), (std::vector<std::string>{"후원하트", "수량 1개당", "총 원화", "지급률", "정산분", "장비 지원", "세전 지급",
                                                    "세금 기준 (정산분 + 지원금)", "소득세 3%", "지방소득세 0.3%", "실이체액"}));
  EXPECT_EQ(valueOf(daon, "후원하트"), "5,000개");
  EXPECT_EQ(valueOf(daon, "수량 1개당"), "100원");
  EXPECT_EQ(valueOf(daon, "지급률"), "60%");
  EXPECT_EQ(valueOf(daon, "장비 지원"), "+33,333원");
  EXPECT_EQ(valueOf(daon, "소득세 3%"), "\u22129,990원");
  EXPECT_EQ(valueOf(daon, "지방소득세 0.3%"), "\u2212990원");
  EXPECT_TRUE(daon.back().value("total", false));

  // Fixed pay with an MC fee under VAT: the VAT line says it covers the MC fee only.
  Json raon = sheet(session_, "라온")["calculation"];
  EXPECT_EQ(valueOf(raon, "계산 기준"), "고정 지급");
  EXPECT_EQ(valueOf(raon, "정산분"), "0원");
  EXPECT_EQ(valueOf(raon, "부가세 10% (정산분 + MC비)"), "+5,000원");
  EXPECT_EQ(valueOf(raon, "MC비 (총 후원 5,000,000원 × 1%)"), "+50,000원");

  // No tax; a deduction larger than the share leaves a negative total.
  Json maru = sheet(session_, "마루")["calculation"];
  EXPECT_EQ(valueOf(maru, "선지급"), "\u221280,000원");
  EXPECT_EQ(valueOf(maru, "세금"), "없음");
  EXPECT_TRUE(maru.back().value("negative", false));
  EXPECT_EQ(valueOf(sheet(session_, "나래")["calculation"], "지급률"), "33.33%");
}

TEST_F(ExampleSeason, CompanyLinesAndAgencyFee) {
  // 솔: its own 15% agency fee on the 100,000 won base; company share = receipt − pre-tax − fee.
  Json sol = sheet(session_, "솔");
  Json company = sol["company"];
  EXPECT_EQ(valueOf(company, "회사 수령 (이 BJ 후원 × 환전율 70%)"), "70,000원");
  EXPECT_EQ(valueOf(company, "세전 지급"), "\u221250,000원");
  EXPECT_EQ(valueOf(company, "엔터피 (지급 기준 금액 × 15%)"), "\u221215,000원");
  EXPECT_EQ(valueOf(company, "회사 몫"), "5,000원");
  EXPECT_EQ(sol.value("accountLine", ""), "이체 계좌: 국민 · 123-456-789012 · 달엔터 (달엔터)");
  // A negative pre-tax adds back to the company.
  EXPECT_EQ(valueOf(sheet(session_, "마루")["company"], "세전 지급"), "+30,000원");
}

TEST_F(ExampleSeason, PreviousAndNextFollowTheRows) {
  // Rows come largest total first: 큰별's 17,000 hearts lead.
  Json first = sheet(session_, "큰별");
  EXPECT_EQ(first.value("position", ""), "1 / " + std::to_string(first.value("count", 0)));
  EXPECT_TRUE(first["previous"].is_null());
  EXPECT_EQ(first.value("next", ""), "가람");
  const int64_t n = first.value("count", int64_t{0});
  // Walk to the end by "next": every row once, the last with no next.
  Json s = first;
  for (int64_t i = 1; i < n; ++i) {
    const std::string prev = s.value("name", "");
    s = sheet(session_, s.value("next", ""));
    EXPECT_EQ(s.value("previous", ""), prev);
    EXPECT_EQ(s.value("index", -1), i);
  }
  EXPECT_TRUE(s["next"].is_null());
  EXPECT_EQ(s.value("position", ""), std::to_string(n) + " / " + std::to_string(n));
}

TEST_F(ExampleSeason, RefusesAnUnknownName) {
  Json reply = call("sheets.streamer", Json{{"session", session_}, {"name", "없는사람"}});
  EXPECT_FALSE(reply.value("ok", true));
  EXPECT_EQ(reply.value("error", ""), "「없는사람」 BJ를 이번 정산에서 찾지 못했어요. 화면을 새로 고쳐 주세요.");
}

// Three rounds of 1,000 won at 33.333% on the net basis: 333 each against a season share of 1,000.
TEST(StreamerSheetRounds, RoundingNoteNamesTheGap) {
  const int64_t session = openExample("rounds_rounding");
  Json s = sheet(session, "하나");
  const Json& rounds = s["rounds"];
  EXPECT_EQ(rounds["columns"], Json::array({"회차", "매출", "정산분"}));  // no tax column under mode none
  ASSERT_EQ(rounds["rows"].size(), 3u);
  EXPECT_EQ(rounds["rows"][0], (Json{{"round", "1회차"}, {"cells", {"1,000원", "333원"}}}));
  EXPECT_EQ(rounds["total"], (Json{{"round", "합계"}, {"cells", {"3,000원", "1,000원"}}}));
  EXPECT_EQ(rounds["notes"], Json::array({"회차마다 반올림해서 회차 정산분을 더하면 합계와 1원 차이가 나요. 지급은 합계 기준이에요."}));
  // The net basis explains its one rounding point.
  EXPECT_EQ(s.value("calculationNote", ""),
            "정산분은 소수점까지 계산하고 마지막에 한 번 반올림해요. 반올림한 기준 금액에 다시 곱하면 1원 차이가 날 수 있어요.");
  call("session.close", Json{{"session", session}});
}

constexpr const char* kHeader = "후원시간,후원 아이디(닉네임),후원하트,참여BJ,하트점수,기여도,기타,회차\n";

Json pandaState(Json rules) {
  return Json{{"v", 2},
              {"enabled", true},
              {"config",
               {{"season", "봄"}, {"platform", "panda"}, {"unitKrw", 100}, {"defaultRatePct", 50},
                {"defaultTaxMode", "withholding33"}, {"companyNetPct", 70}, {"shareBasis", "gross"}}},
              {"rules", std::move(rules)}};
}

TEST(StreamerSheetRounds, TaxColumnAndSeasonOnlyLinesNote) {
  const std::string csv = std::string(kHeader) +
                          "2025-03-01 20:00:00,a(가),1000,하늘,1000,0,,1회차\n"
                          "2025-03-08 20:00:00,b(나),3000,하늘,3000,0,,2회차\n"
                          "2025-03-08 20:01:00,c(다),2000,바다,2000,0,,2회차\n";
  const int64_t session = open("봄 2회차.csv", csv,
                               pandaState({{"하늘", {{"supports", {{{"label", "지원"}, {"amount", 10000}}}}}},
                                           {"바다", {{"taxMode", "vat10"}}}}));
  Json sky = sheet(session, "하늘")["rounds"];
  EXPECT_EQ(sky["columns"], Json::array({"회차", "매출", "정산분", "원천징수"}));
  // 50,000 share in round 1: 1,500 + 150 withheld.
  EXPECT_EQ(sky["rows"][0], (Json{{"round", "1회차"}, {"cells", {"100,000원", "50,000원", "\u22121,650원"}}}));
  // The support is season-wide, so the total share is not the pre-tax pay.
  EXPECT_EQ(sky["notes"], Json::array({"회차 줄은 정산분과 그 세금만이에요. MC비 · 지원금 · 공제는 시즌 단위라 위 계산 과정에만 들어가요."}));
  Json sea = sheet(session, "바다")["rounds"];
  EXPECT_EQ(sea["columns"].back(), "부가세");
  EXPECT_EQ(sea["total"], (Json{{"round", "합계"}, {"cells", {"200,000원", "100,000원", "10,000원"}}}));
  EXPECT_TRUE(sea["notes"].empty());
  call("session.close", Json{{"session", session}});
}

TEST(StreamerSheetCompany, ReceiptNamesWhoseExchangeRateApplies) {
  const std::string csv = std::string(kHeader) +
                          "2025-03-01 20:00:00,a(가),1000,하늘,1000,0,,1회차\n"
                          "2025-03-01 20:01:00,b(나),2000,바다,2000,0,,1회차\n"
                          "2025-03-01 20:02:00,c(다),3000,구름,3000,0,,1회차\n";
  Json state = pandaState({{"하늘", {{"codePct", 50}}}, {"바다", {{"agency", "별엔터"}}}});
  state["config"]["agencies"] = Json::array({Json{{"name", "별엔터"}, {"feePct", 10}, {"codePct", 60}}});
  const int64_t session = open("봄 1회차.csv", csv, state);
  struct Case {
    const char* name;
    const char* label;
    const char* value;
  } cases[] = {
      {"하늘", "회사 수령 (이 BJ 후원 × 환전율 50% · 이 BJ 코드)", "50,000원"},
      {"바다", "회사 수령 (이 BJ 후원 × 환전율 60% · 별엔터 코드)", "120,000원"},
      {"구름", "회사 수령 (이 BJ 후원 × 환전율 70%)", "210,000원"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(valueOf(sheet(session, c.name)["company"], c.label), c.value);
  }
  call("session.close", Json{{"session", session}});
}

TEST(StreamerSheetSamePerson, MergeAndSplitThroughTheSession) {
  const std::string csv = std::string(kHeader) +
                          "2025-03-01 20:00:00,a(가),1000,하늘,1000,0,,1회차\n"
                          "2025-03-01 20:01:00,b(나),500,하늘2,500,0,,1회차\n"
                          "2025-03-01 20:02:00,c(다),700,바다,700,0,,1회차\n";
  Json state = pandaState(Json::object());
  state["config"]["mcFees"] = Json::array({Json{{"name", "엠씨"}, {"pct", 1}, {"basis", "gross"}}});
  state["aliases"] = Json{{"옛이름", "하늘"}};
  const int64_t session = open("봄 1회차.csv", csv, state);

  // MC-only rows can neither merge nor be merged.
  Json before = sheet(session, "하늘")["samePerson"];
  EXPECT_EQ(before["candidates"], Json::array({"바다", "하늘2"}));
  EXPECT_TRUE(sheet(session, "엠씨")["samePerson"].is_null());
  EXPECT_EQ(before["merged"], Json::array({Json{{"name", "옛이름"}, {"status", "이 파일에는 없는 이름이에요"}}}));
  EXPECT_TRUE(before["mergedDonations"].is_null());

  Json edit = call("session.edit", Json{{"session", session}, {"edit", {{"op", "mergeSamePerson"}, {"from", "하늘2"}, {"into", "하늘"}}}});
  ASSERT_TRUE(edit.value("ok", false)) << edit.dump();
  Json after = sheet(session, "하늘");
  EXPECT_EQ(after["samePerson"]["merged"],
            Json::array({Json{{"name", "옛이름"}, {"status", "이 파일에는 없는 이름이에요"}},
                         Json{{"name", "하늘2"}, {"status", "이 파일 후원을 합쳤어요"}}}));
  EXPECT_EQ(after["samePerson"]["mergedDonations"], "합친 후원 1건 · 50,000원");
  EXPECT_EQ(valueOf(after["calculation"], "총 원화"), "150,000원");
  // The merged name is no longer a row of its own.
  EXPECT_FALSE(call("sheets.streamer", Json{{"session", session}, {"name", "하늘2"}}).value("ok", true));

  call("session.edit", Json{{"session", session}, {"edit", {{"op", "splitSamePerson"}, {"name", "하늘2"}}}});
  EXPECT_EQ(valueOf(sheet(session, "하늘")["calculation"], "총 원화"), "100,000원");
  EXPECT_EQ(sheet(session, "하늘2").value("netText", ""), "24,180원");
  call("session.close", Json{{"session", session}});
}

TEST(StreamerSheetSamePerson, AliasToTheRepresentativeIsLeftUnapplied) {
  const std::string csv = std::string(kHeader) +
                          "2025-03-01 20:00:00,a(가),1000,하늘,1000,0,,1회차\n"
                          "2025-03-01 20:01:00,b(나),500,대표,500,0,,1회차\n";
  Json state = pandaState(Json::object());
  state["aliases"] = Json{{"하늘", "대표"}};
  const int64_t session = open("봄 1회차.csv", csv, state);
  Json same = sheet(session, "하늘")["samePerson"];
  EXPECT_EQ(same.value("skippedAlias", ""), "대표");
  EXPECT_EQ(same.value("skippedText", ""), "대표와 같은 사람으로 저장돼 있지만, 이 파일에서 대표라 합치지 않았어요.");
  call("session.close", Json{{"session", session}});
}

TEST(StreamerSheet, RefusedWhilePayoutIsOff) {
  Json state = pandaState(Json::object());
  state["enabled"] = false;
  const int64_t session = open("봄.csv", std::string(kHeader) + "2025-03-01 20:00:00,a(가),1000,하늘,1000,0,,1회차\n", state);
  Json reply = call("sheets.streamer", Json{{"session", session}, {"name", "하늘"}});
  EXPECT_FALSE(reply.value("ok", true));
  EXPECT_EQ(reply.value("error", ""), "지급 계산이 꺼져 있어요. 「플랫폼」에서 지급 계산을 켜 주세요.");
  call("session.close", Json{{"session", session}});
}

}  // namespace
