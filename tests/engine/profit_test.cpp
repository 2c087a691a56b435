/*
 * Follows company money beyond a single settlement. Staff costs and the company profile give a
 * monthly cost; stored season snapshots give profit rows, channel totals and chart bars; the
 * operating result joins both by spreading monthly amounts over the days the seasons cover.
 * Profiles and snapshots are read from JSON, so the tests also fix what happens to damaged or
 * partial input. Most figures are whole won, and margins are whole tenths of a percent.
 */
#include <gtest/gtest.h>

#include "core/engine/company_profile.h"
#include "core/engine/operating_result.h"
#include "core/engine/season_profit.h"
#include "core/engine/staff_cost.h"

using namespace tb::engine;
using tb::Json;

namespace {

// Dereferences without a check, so j must be something readStaffMember accepts; a plain string is
// not.
StaffMember member(const Json& j) { return *readStaffMember(j); }

// Gross is set to twice the receipt, and margins are measured against the receipt: a profit of
// 100,000 on the default million is 10%. Without a profit the summary is left out altogether, as
// in a snapshot that never stored one.
Json snapshot(const char* season, const char* on, std::optional<int64_t> profit, int64_t receipt = 1000000) {
  Json s{{"season", season}, {"on", on}, {"rows", Json::object()}, {"transfers", Json::object()}};
  if (profit)
    s["summary"] = Json{{"platform", "panda"},       {"revenueGrossKrw", receipt * 2}, {"companyReceiptKrw", receipt},
                        {"payoutKrw", 0},            {"agencyFeeKrw", 0},              {"expenseKrw", 0},
                        {"profitKrw", *profit},      {"bjCount", 3}};
  return s;
}

// Workspaces other than the active one keep their state as text inside the meta, hence the dump.
std::string stateText(const Json& finals) {
  return Json{{"v", 2}, {"enabled", true}, {"finals", finals}}.dump();
}

}  // namespace

// Expected figures follow the written steps with exact fractions (weeks per
// month 365.25 ÷ 12 ÷ 7), rounded half up at each step.
TEST(StaffCost, WorkedExamplesAndEdges) {
  // Expected for 10,000 and 9,000 won but not for 10,320 itself: a wage equal to the minimum
  // passes. The note depends on the hourly wage alone, so it appears even at 0 hours.
  const char* kMinWage = "시급이 2026년 최저임금 10,320원보다 낮아요";
  // The limit is monthly while hours are given per week: 13 hours are about 56.5 a month and fall
  // below it, 14 are about 60.9 and do not.
  const char* kUnder60 = "월 60시간 미만이라 4대보험(산재 빼고) · 퇴직금 · 주휴 대상이 아니에요";
  // In the salary case the insurances are charged on 2,800,000, after the non-taxable part, while
  // severance is a twelfth of the full 3,000,000. Weekly rest starts at 15 hours and is a fifth of
  // the weekly hours, at most 8: 15 hours give 3, 17.3 give 3.46.
  struct Case {
    const char* what;
    Json member;
    std::optional<int64_t> injury;  // thousandths of a percent
    // The rest pay is already inside the wage and must not be added again. At 10,000 won, 48 paid
    // hours a week make 2,087,143, of which 347,857 is rest; the total adds just the insurances
    // and the severance to that wage.
    StaffCost want;  // total, wage, rest, pension, health, care, employment, injury, severance, insured, notes
  } cases[] = {
      {"salary 3,000,000 with 200,000 non-taxable, injury 0.7%",
       {{"kind", "salary"}, {"monthlyKrw", 3000000}, {"nontaxKrw", 200000}},
       700,
       {3548687, 3000000, 0, 133000, 100660, 13227, 32200, 19600, 250000, true, {}}},
      {"hourly 10,000 at 40 hours: 8 rest hours, below the minimum wage",
       {{"kind", "hourly"}, {"hourlyKrw", 10000}, {"weeklyHours", 40}},
       std::nullopt,
       {2469105, 2087143, 347857, 99139, 75033, 9859, 24002, 0, 173929, true, {kMinWage}}},
      {"14 hours: insured (60.9 hours a month) without weekly rest",
       {{"kind", "hourly"}, {"hourlyKrw", 10320}, {"weeklyHours", 14}},
       1000,
       {749484, 628230, 0, 29841, 22585, 2968, 7225, 6282, 52353, true, {}}},
      {"13 hours: not insured, industrial accident insurance still counts",
       {{"kind", "hourly"}, {"hourlyKrw", 10320}, {"weeklyHours", 13}},
       1000,
       {589190, 583356, 0, 0, 0, 0, 0, 5834, 0, false, {kUnder60}}},
      {"15 hours: 3 rest hours",
       {{"kind", "hourly"}, {"hourlyKrw", 10320}, {"weeklyHours", 15}},
       1000,
       {963621, 807724, 134621, 38367, 29038, 3816, 9289, 8077, 67310, true, {}}},
      {"17.3 hours: rest hours in hundredths",
       {{"kind", "hourly"}, {"hourlyKrw", 12000}, {"weeklyHours", 17.3}},
       1000,
       {1292297, 1083227, 180538, 51453, 38942, 5117, 12457, 10832, 90269, true, {}}},
      {"200 hours are capped at 168, the rest at 8 hours, the pension base at its top",
       {{"kind", "hourly"}, {"hourlyKrw", 10320}, {"weeklyHours", 200}},
       1000,
       {9359953, 7897749, 358989, 313025, 283924, 37308, 90824, 78977, 658146, true, {}}},
      {"hourly wage without hours: zero costs, the note stays",
       {{"kind", "hourly"}, {"hourlyKrw", 9000}, {"weeklyHours", 0}},
       1000,
       {0, 0, 0, 0, 0, 0, 0, 0, 0, false, {kMinWage}}},
      {"non-taxable part above the wage: pension on the lowest base",
       {{"kind", "salary"}, {"monthlyKrw", 300000}, {"nontaxKrw", 400000}},
       1000,
       {344475, 300000, 0, 19475, 0, 0, 0, 0, 25000, true, {}}},
      {"freelance 2,000,000: the amount alone",
       {{"kind", "freelance"}, {"monthlyKrw", 2000000}},
       700,
       {2000000, 2000000, 0, 0, 0, 0, 0, 0, 0, false, {}}},
      {"salary of 0 costs nothing", {{"kind", "salary"}}, 700, {}},
  };
  // Comparing the JSON forms checks every serialized field at once and prints both sides when one
  // differs.
  for (const auto& c : cases) EXPECT_EQ(toJson(staffCost(member(c.member), c.injury)), toJson(c.want)) << c.what;
}

TEST(CompanyProfile, ReadsDefensively) {
  // Neither null nor a list is a profile, and the answer is an empty optional rather than a blank
  // profile.
  EXPECT_FALSE(readCompanyProfile(Json()));
  EXPECT_FALSE(readCompanyProfile(Json::array()));
  // Every part empty or invalid: no profile at all.
  EXPECT_FALSE(readCompanyProfile(Json{{"fixed", Json::array()}, {"starts", Json{{"x", "2025-02-30"}}}, {"injuryPct", 0}}));
  EXPECT_FALSE(readStaffMember(Json("정규직")));

  // Damage is handled entry by entry. A list item that is not an object is dropped, but an object
  // with a bad amount stays with 0, so -5 and "300만" both become 0. An unknown kind falls back to
  // salary, an unreadable start date is dropped, and a monthly income loses its date.
  auto p = readCompanyProfile(Json::parse(R"({
    "fixed": [{"id": "f1", "name": "임대료", "monthlyKrw": 1500000.7}, "bad", {"monthlyKrw": -5}],
    "starts": {"main\u0000시즌1": "2025-01-01", "main\u0000시즌2": "아무 날"},
    "staff": [{"id": "s1", "name": "실장", "kind": "intern", "monthlyKrw": "300만", "weeklyHours": 17.26}],
    "injuryPct": 0.7004,
    "income": [{"id": "i1", "name": "대관", "amountKrw": 500000, "every": "once", "on": "2025-03-01"},
               {"id": "i2", "amountKrw": 100000, "every": "month", "on": "2025-03-01"}]})"));
  ASSERT_TRUE(p);
  // The expected text is parsed and dumped again, so the spacing of the raw string plays no part.
  // The numbers show the rounding: won are cut (1,500,000.7 to 1,500,000), while hours go to one
  // decimal (17.26 to 17.3).
  EXPECT_EQ(toJson(*p).dump(), Json::parse(R"({
    "fixed": [{"id": "f1", "name": "임대료", "monthlyKrw": 1500000}, {"id": "", "name": "", "monthlyKrw": 0}],
    "starts": {"main\u0000시즌1": "2025-01-01"},
    "staff": [{"id": "s1", "name": "실장", "kind": "salary", "monthlyKrw": 0, "nontaxKrw": 0, "hourlyKrw": 0,
               "weeklyHours": 17.3}],
    "injuryPct": 0.7,
    "income": [{"id": "i1", "name": "대관", "amountKrw": 500000, "every": "once", "on": "2025-03-01"},
               {"id": "i2", "name": "", "amountKrw": 100000, "every": "month"}]})").dump());
  // Names are cut to 60 characters, counted as characters, not bytes.
  std::string longName;
  for (int i = 0; i < 70; ++i) longName += "가";
  // 가 takes three bytes in UTF-8, so 60 characters are 180 bytes; a cut by bytes would keep fewer
  // names' worth and could split a character.
  EXPECT_EQ(readStaffMember(Json{{"name", longName}})->name, longName.substr(0, 60 * 3));
  // A rate above the full one is capped, but a negative rate counts as not given.
  EXPECT_EQ(readInjuryRate(Json(250)), kInjuryFull);
  EXPECT_FALSE(readInjuryRate(Json(-1)));
}

TEST(CompanyProfile, MonthlyCostAddsFixedCostsAndStaff) {
  EXPECT_EQ(monthlyCost(std::nullopt), 0);
  auto p = readCompanyProfile(Json::parse(R"({
    "fixed": [{"id": "f1", "monthlyKrw": 1000000}, {"id": "f2", "monthlyKrw": 234}],
    "staff": [{"id": "s1", "kind": "salary", "monthlyKrw": 3000000, "nontaxKrw": 200000},
              {"id": "s2", "kind": "freelance", "monthlyKrw": 2000000}],
    "injuryPct": 0.7})"));
  // The first member repeats the worked salary example, with the injury rate now taken from the
  // profile; the freelancer costs the bare amount.
  EXPECT_EQ(staffTotal(*p), 3548687 + 2000000);
  EXPECT_EQ(monthlyCost(p), 1000234 + 3548687 + 2000000);
}

TEST(SeasonProfit, MarginRoundsHalfUpToOneDecimal) {
  EXPECT_EQ(marginTenths(1234, 10000), 123);
  EXPECT_EQ(marginTenths(12345, 100000), 123);  // 12.345% → 12.3
  EXPECT_EQ(marginTenths(1, 2000), 1);          // 0.05% → 0.1
  EXPECT_EQ(marginTenths(-1, 2000), 0);         // −0.05% → −0 as Math.round does
  EXPECT_EQ(marginTenths(-3, 2000), -1);        // −0.15% → −0.1
  // A zero or negative receipt has no margin, which is not the same as a margin of 0.
  EXPECT_FALSE(marginTenths(100, 0));
  EXPECT_FALSE(marginTenths(100, -5));
}

TEST(SeasonProfit, RowsChannelsTotalsAndBars) {
  // Each receipt is 1,000,000, so the margins are 30%, 10%, 20%, none and -5%.
  Json active{{"a", snapshot("시즌10", "2025-03-01", 300000)},
              {"b", snapshot("시즌9", "2025-03-01", 100000)},  // same day: numeric name order puts 9 first
              {"c", snapshot("시즌1", "2025-01-10", 200000)},
              {"d", snapshot("옛 시즌", "2024-12-01", std::nullopt)},
              {"e", snapshot("적자", "2025-04-01", -50000)}};
  // The active workspace takes its seasons from the state, the others from their stored text.
  // Broken text, as for w3, gives no seasons and no error.
  Json meta{{"active", "main"},
            {"list", Json::array({Json{{"id", "main"}, {"name", "기본"}}, Json{{"id", "w2"}, {"name", "둘째"}},
                                  Json{{"id", "w3"}, {"name", "빈 곳"}}})},
            {"others", Json{{"w2", stateText(Json{{"x", snapshot("봄", "2025-02-01", 40000, 0)}})}, {"w3", "망가짐"}}}};
  PayoutState state = readState(Json{{"v", 2}, {"enabled", true}, {"finals", active}});
  ProfitByWorkspace p = profitByWorkspace(readWorkspaceMeta(meta), state);

  // Rows follow the workspace order first, then the date, then the name.
  std::vector<std::string> order;
  for (const auto& r : p.seasons) order.push_back(r.workspace + "/" + r.season);
  EXPECT_EQ(order, (std::vector<std::string>{"기본/옛 시즌", "기본/시즌1", "기본/시즌9", "기본/시즌10", "기본/적자", "둘째/봄"}));
  EXPECT_FALSE(p.seasons[0].summary);
  EXPECT_FALSE(p.seasons[1].marginDeltaTenths);  // the row without a margin is no comparison point
  EXPECT_EQ(p.seasons[2].marginTenths, 100);
  EXPECT_EQ(p.seasons[2].marginDeltaTenths, -100);  // 10% after 20%
  EXPECT_EQ(p.seasons[3].marginDeltaTenths, 200);
  // From 30% down to -5%. Each change is measured against the previous season of the same
  // workspace that has a margin.
  EXPECT_EQ(p.seasons[4].marginDeltaTenths, -350);
  EXPECT_FALSE(p.seasons[5].marginTenths);  // receipt 0

  ASSERT_EQ(p.channels.size(), 2u);  // the workspace without snapshots is left out
  // Five rows but four seasons, because the one without a summary is not counted. The margin comes
  // from the sums, 550,000 ÷ 4,000,000 = 13.75%, and is not an average of the rows.
  EXPECT_EQ(toJson(p.channels[0]).dump(),
            Json::parse(R"({"workspace":"기본","seasons":4,"revenueGrossKrw":8000000,"companyReceiptKrw":4000000,
                            "profitKrw":550000,"marginPct":13.8,"workspaceId":"main"})").dump());
  auto total = companyTotal(p.channels);
  ASSERT_TRUE(total);
  EXPECT_EQ(total->workspace, "회사 전체");
  EXPECT_EQ(total->seasons, 5);
  EXPECT_EQ(total->profitKrw, 590000);
  // 590,000 ÷ 4,000,000 is 14.75%, rounded half up. The second workspace adds profit but no
  // receipt.
  EXPECT_EQ(total->marginTenths, 148);
  EXPECT_FALSE(companyTotal({}));

  auto charts = profitBars(p.seasons);
  ASSERT_EQ(charts.size(), 1u);  // the second workspace has one season only
  // The season without a profit gets no bar.
  EXPECT_EQ(charts[0].bars.size(), 4u);
  EXPECT_EQ(charts[0].range.top, 300000);
  EXPECT_EQ(charts[0].range.bottom, -50000);
  // The range takes in zero even when all bars lie on one side of it, so the bars have a base
  // line.
  EXPECT_EQ(barRange({{"a", "", 5}}).bottom, 0);
  EXPECT_EQ(barRange({{"a", "", -5}}).top, 0);
}

TEST(OperatingResult, PeriodsCoverMonthsAndCostThem) {
  // Only the profit matters for periods, so the other summary amounts are zero.
  auto row = [](const char* ws, const char* season, const char* on, std::optional<int64_t> profit) {
    SeasonRow r{ws, ws, season, on};
    if (profit) r.summary = FinalSummary{"panda", 0, 0, 0, 0, 0, *profit, 0};
    return r;
  };
  std::vector<SeasonRow> rows{
      row("main", "시즌2", "2025-02-28", 300000),
      row("main", "시즌1", "2025-01-31", 200000),
      row("main", "같은 날", "2025-02-28", 10000),  // starts on its own date
      row("w2", "첫", "2025-03-15", 70000),         // no stored start: missing
      row("w2", "둘", "2025-04-15", 80000),
      row("w3", "옛", "2025-01-20", std::nullopt),  // no profit: neither covered nor missing
      row("w3", "새", "2025-03-01", 5000),
  };
  OrderedMap<std::string> starts;
  starts[startKey("main", "시즌1")] = "2025-01-01";
  starts[startKey("w3", "옛")] = "2025-02-01";  // after its own date: unknown
  // A season starts the day after the one before it in its workspace; the first needs a stored
  // start no later than its own date. 같은 날 sorts before 시즌2 and starts on February 1. 시즌2 would
  // then start on March 1, after its own date, so it starts on February 28 instead.
  auto periods = seasonPeriods(rows, starts);
  std::vector<std::string> got;
  // A question mark stands for an unknown start and a star for the first season of a workspace.
  for (const auto& p : periods) got.push_back(p.season + ":" + p.start.value_or("?") + (p.first ? "*" : ""));
  EXPECT_EQ(got, (std::vector<std::string>{"시즌1:2025-01-01*", "같은 날:2025-02-01", "시즌2:2025-02-28", "첫:?*",
                                           "둘:2025-03-16", "옛:?*", "새:2025-01-21"}));

  auto profile = readCompanyProfile(Json::parse(R"({"fixed": [{"id": "f", "monthlyKrw": 1000000}],
    "income": [{"id": "m", "amountKrw": 100000, "every": "month"}, {"id": "o", "amountKrw": 55555, "every": "once"}]})"));
  OperatingResult r = operatingResult(periods, profile);
  // main: Jan 1 – Feb 28 (59 days, the same-day season joins in); w2: Mar 16 – Apr 15 (31);
  // w3: Jan 21 – Mar 1 overlaps main's span: joined, up to Mar 1 (+1 day).
  EXPECT_EQ(r.coveredDays, 59 + 1 + 31);
  EXPECT_EQ(r.monthsTenths, 30);                      // 91 ÷ 30.4375 = 2.99
  EXPECT_EQ(r.fixedKrw, 2989733);                     // 1,000,000 × 91 × 48 ÷ 1461
  EXPECT_EQ(r.incomeMonthlyKrw, 100000);
  // Monthly income is spread over the covered days like the fixed costs, 100,000 × 91 × 48 ÷ 1461,
  // while one-time income counts in full.
  EXPECT_EQ(r.incomeKrw, 298973 + 55555);
  // The 70,000 of 첫 is left out: without a start its days are unknown, so its costs could not be
  // set against it.
  EXPECT_EQ(r.profitKrw, 300000 + 200000 + 10000 + 80000 + 5000);
  EXPECT_EQ(r.operatingKrw, r.profitKrw + r.incomeKrw - r.fixedKrw);
  // 옛 has no usable start either, but without a profit there is nothing to report as missing.
  ASSERT_EQ(r.missing.size(), 1u);
  EXPECT_EQ(r.missing[0].season, "첫");

  // No seasons and no profile give zeros, so nothing is divided by an empty span.
  OperatingResult none = operatingResult({}, std::nullopt);
  EXPECT_EQ(toJson(none)["months"], 0);
  EXPECT_EQ(none.operatingKrw, 0);
}
