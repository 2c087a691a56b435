// The transfer explanation of every recipient adds up, sign by sign, to the
// transfer: on the worked season, on a season at the rounding edge and on
// seeded generated seasons (rates with decimals, tax modes, agencies with
// fees, fixed pay, supports, deductions larger than the pay, MC fees, fees
// per source). Then the texts of the lines that carry meaning.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "../common/core_calls.h"
#include "core/base/json.h"
#include "core/outputs/transfer_explanation.h"

namespace {

using tb::Json;
using tb::testing::callReply;
using tb::testing::callValue;
using tb::testing::fixtureText;

int64_t open(const std::string& csv, const Json& state) {
  Json args{{"files", Json::array({Json{{"name", "season.csv"}, {"text", csv}}})}, {"state", state}, {"today", "2025-04-01"}};
  return callValue("session.open", args).value("session", int64_t{0});
}

// Adds the lines as the sheet shows them: the first "=" line starts, + and −
// lines move the total, later "=" lines must equal it.
void expectLinesAddUp(const Json& sheet, const std::string& where) {
  SCOPED_TRACE(where + " " + sheet.value("title", ""));
  const Json& lines = sheet["lines"];
  ASSERT_FALSE(lines.empty());
  int64_t running = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string sign = lines[i]["sign"];
    const int64_t krw = lines[i]["amountKrw"];
    if (sign == "+" || sign == "-") {
      EXPECT_GT(krw, 0) << lines[i].dump();
      running += sign == "+" ? krw : -krw;
    } else if (i == 0) {
      running = krw;
    } else {
      EXPECT_EQ(krw, running) << lines[i].dump();
    }
  }
  EXPECT_EQ(lines.back()["label"], "이체액");
  EXPECT_EQ(running, sheet["transferKrw"].get<int64_t>());
  EXPECT_TRUE(sheet["addsUp"].get<bool>());
}

void expectEveryRecipientAddsUp(int64_t session, const std::string& where) {
  Json all = callValue("sheets.transfer", Json{{"session", session}});
  Json list = callValue("session.transfers", Json{{"session", session}});
  ASSERT_EQ(all["sheets"].size(), list["lines"].size()) << where;
  for (const auto& sheet : all["sheets"]) expectLinesAddUp(sheet, where);
}

TEST(TransferExplanation, ExampleSeasonsAddUp) {
  for (const std::string base : {"season_payees", "rounds_rounding"}) {
    const int64_t s = open(fixtureText("examples/" + base + ".csv"), Json::parse(fixtureText("examples/" + base + ".state.json")));
    expectEveryRecipientAddsUp(s, base);
    callReply("session.close", Json{{"session", s}});
  }
}

// A season drawn from the seed; raw engine output keeps it the same on every library.
struct Generated {
  std::string csv;
  Json state;
};

Generated generateSeason(uint32_t seed) {
  std::mt19937 rng(seed);
  auto pick = [&](uint32_t n) { return static_cast<int64_t>(rng() % n); };
  const std::vector<std::string> names{"가람", "나래", "다온", "라온", "마루", "바람", "별", "솔", "이슬", "하랑"};
  const std::vector<std::string> modes{"none", "withholding33", "vat10"};
  const size_t bjCount = 2 + static_cast<size_t>(pick(8));
  Generated g;
  g.csv = "후원시간,후원 아이디(닉네임),후원하트,참여BJ\n";
  const int64_t rows = 5 + pick(60);
  for (int64_t i = 0; i < rows; ++i) {
    const int64_t units = pick(4) == 0 ? 1 + pick(99) : (1 + pick(300)) * (pick(2) ? 100 : 7);
    g.csv += "2025-03-0" + std::to_string(1 + i % 9) + " 20:" + std::to_string(10 + i % 50) + ":00,fan" +
             std::to_string(i) + "(팬),\"" + std::to_string(units) + "\"," + names[static_cast<size_t>(pick(bjCount))] + "\n";
  }
  const bool net = pick(2) == 0;
  Json config{{"season", "생성 시즌 " + std::to_string(seed)},
              {"platform", net ? "youtube" : "panda"},
              {"unitKrw", net ? 1 : 100},
              {"defaultRatePct", pick(5) == 0 ? Json(nullptr) : Json(static_cast<double>(pick(10001)) / 100)},
              {"defaultTaxMode", modes[static_cast<size_t>(pick(3))]},
              {"companyNetPct", 50 + pick(51)},
              {"shareBasis", net ? "net" : "gross"},
              {"sourceFees", Json::array()},
              {"agencies", Json::array()},
              {"mcFees", Json::array()}};
  if (net)
    config["sourceFees"].push_back({{"id", "web"}, {"label", "웹후원"}, {"keywords", Json::array()},
                                    {"deductPct", static_cast<double>(pick(3001)) / 100}, {"perCountKrw", pick(3) ? 0 : pick(60)}});
  for (const std::string agency : {"달엔터", "별"})
    config["agencies"].push_back({{"name", agency},
                                  {"feePct", static_cast<double>(pick(3001)) / 100},
                                  {"taxMode", modes[static_cast<size_t>(pick(3))]}});
  if (pick(2)) config["mcFees"].push_back({{"name", names[static_cast<size_t>(pick(bjCount))]}, {"pct", 1 + pick(5)}});
  Json rules = Json::object();
  for (size_t i = 0; i < bjCount; ++i) {
    Json rule = Json::object();
    if (pick(2)) rule["ratePct"] = static_cast<double>(pick(100001)) / 1000;
    if (pick(3) == 0) rule["taxMode"] = modes[static_cast<size_t>(pick(3))];
    if (pick(6) == 0) rule["basis"] = "none";
    if (pick(3) == 0) rule["supports"] = Json::array({{{"label", pick(2) ? "장비" : ""}, {"amount", 1 + pick(200000)}}});
    if (pick(3) == 0) rule["deductions"] = Json::array({{{"label", pick(2) ? "선지급" : ""}, {"amount", 1 + pick(900000)}}});
    if (pick(3) == 0) rule["agency"] = pick(2) ? "달엔터" : "별";
    if (rule.contains("agency") && pick(3) == 0) rule["agencyFeePct"] = pick(31);
    if (pick(2)) rule["account"] = "신한 · 110-111-00000" + std::to_string(i) + " · " + names[i];
    rules[names[i]] = rule;
  }
  g.state = Json{{"v", 2}, {"enabled", true}, {"config", config}, {"rules", rules}};
  return g;
}

// The texts that carry the explanation: the why-line by sign, the
// withholding note, the member formula and the fee parts of an agency, and
// the closing transfer line that shows even when it is the only one.
TEST(TransferExplanation, TextsOfTheWorkedSeason) {
  const int64_t s = open(fixtureText("examples/season_payees.csv"), Json::parse(fixtureText("examples/season_payees.state.json")));
  struct Case {
    std::string kind, name, why, lineLabel, lineValue, lineNote;
  } cases[] = {
      {"individual", "큰별", "지급률 50% 적용에서 850,000원이 가장 크게 빠졌어요.", "원천징수 3.3%", "−28,050원",
       "소득세 25,500원 · 지방소득세 2,550원"},
      {"individual", "마루", "빼는 돈이 더 커서 30,000원을 돌려받아야 해요.", "이체액", "−30,000원", ""},
      {"individual", "라온", "빼는 돈 없이 그대로 보내요.", "부가세 10%", "+5,000원", ""},
      {"agency", "달엔터", "빼는 돈 없이 그대로 보내요.", "엔터피", "+25,000원",
       "100,000원 × 15% + 100,000원 × 10% · BJ 몫에서 빼지 않고 회사가 더 내요"},
      {"agency", "달엔터", "빼는 돈 없이 그대로 보내요.", "솔 세전 지급", "+50,000원", "후원 100,000원 × 지급률 50%"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name + " " + c.lineLabel);
    Json sheet = callValue("sheets.transfer", Json{{"session", s}, {"kind", c.kind}, {"name", c.name}});
    EXPECT_EQ(sheet["why"], c.why);
    bool found = false;
    for (const auto& l : sheet["lines"])
      if (l["label"] == c.lineLabel) {
        found = true;
        EXPECT_EQ(l["value"], c.lineValue);
        EXPECT_EQ(l.value("note", ""), c.lineNote);
      }
    EXPECT_TRUE(found);
  }
  callReply("session.close", Json{{"session", s}});
}

// The "이체액" line closes every list, also when it is the only line: an
// agency whose members are no longer paid through it, and a zero transfer.
TEST(TransferExplanation, TransferLineShowsEvenAlone) {
  tb::engine::SettlementResult result;
  tb::engine::Recipient agency;
  agency.kind = "agency";
  agency.name = "달엔터";
  agency.members = {"솔"};
  agency.transferKrw = 5000;
  tb::engine::PayoutRow solo;  // paid directly now
  solo.name = "솔";
  solo.payee = "솔";
  result.rows = {solo};
  struct Case {
    int64_t transfer;
    std::string note, why;
  } cases[] = {{5000, "계산 근거를 찾지 못했어요. 정산을 다시 계산해 주세요", "계산 근거를 찾지 못했어요. 정산을 다시 계산해 주세요"},
               {0, "보낼 돈이 없어요", "보낼 돈이 없어요"}};
  for (const auto& c : cases) {
    agency.transferKrw = c.transfer;
    const auto lines = tb::outputs::explanationLines(result, agency);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].label, "이체액");
    EXPECT_EQ(lines[0].amountKrw, c.transfer);
    EXPECT_EQ(lines[0].note.value_or(""), c.note);
    EXPECT_EQ(tb::outputs::whyLine(lines, c.transfer), c.why);
  }
}

TEST(TransferExplanation, GeneratedSeasonsAddUp) {
  for (uint32_t seed = 1; seed <= 60; ++seed) {
    const Generated g = generateSeason(seed);
    const int64_t s = open(g.csv, g.state);
    expectEveryRecipientAddsUp(s, "seed " + std::to_string(seed));
    callReply("session.close", Json{{"session", s}});
  }
}

}  // namespace
