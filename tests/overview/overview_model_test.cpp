// The overview composed from a settlement made by hand: the percent view of a
// row without donations, and the search that starts at 15 rows.
#include <gtest/gtest.h>

#include <string>

#include "core/overview/overview.h"

namespace {

using tb::Json;
using tb::engine::PayoutRow;
using tb::engine::SettlementResult;

PayoutRow paid(std::string name, int64_t gross, int64_t net) {
  PayoutRow r;
  r.name = std::move(name);
  r.basis = "amount";
  r.rateFrom = "season";
  r.rateBp = 5000;
  r.quantity = gross / 100;
  r.grossKrw = gross;
  r.baseKrw = gross;
  r.preTaxKrw = net;
  r.netPay = net;
  r.companyShareKrw = gross / 5;
  r.taxModeLabel = "세금 없음";
  return r;
}

Json overviewOf(const SettlementResult& r, const std::string& view, const std::string& query = "") {
  static const tb::engine::PayoutState state;
  tb::overview::OverviewInputs in;
  in.result = &r;
  in.state = &state;
  in.unitKrw = 100;
  in.view = view;
  in.query = query;
  return tb::overview::overviewOf(in);
}

const Json& rowNamed(const Json& o, const std::string& name) {
  for (const auto& r : o["bjSection"]["rows"])
    if (r["name"] == name) return r;
  static const Json none;
  return none;
}

// A BJ whose rule names an agency the season does not have is paid as an
// individual: the table's select says "개인", not an empty choice.
TEST(OverviewModel, AgencySelectOfAnUnregisteredAgencyShowsIndividual) {
  SettlementResult r;
  r.rows = {paid("가람", 100000, 50000), paid("나래", 100000, 50000)};
  tb::engine::AgencyRecord agency;
  agency.name = "달엔터";
  r.config.agencies = {agency};
  tb::engine::PayoutState state;
  state.rules["가람"].agency = "없는엔터";
  state.rules["나래"].agency = "달엔터";
  tb::overview::OverviewInputs in;
  in.result = &r;
  in.state = &state;
  in.unitKrw = 100;
  in.view = "won";
  const Json o = tb::overview::overviewOf(in);
  EXPECT_EQ(rowNamed(o, "가람")["agencyChoice"]["value"], "");
  EXPECT_EQ(rowNamed(o, "나래")["agencyChoice"]["value"], "달엔터");
  EXPECT_EQ(rowNamed(o, "나래")["agencyChoice"]["options"].size(), 2u);
}

// An MC-only row has no donations: its share of its own amount is "–", not a division by zero.
TEST(OverviewModel, PercentViewOfARowWithoutDonations) {
  SettlementResult r;
  r.summary.revenueGrossKrw = 400000;
  r.rows.push_back(paid("가람", 400000, 200000));
  PayoutRow mc;
  mc.name = "진행자";
  mc.isMcOnly = true;
  mc.basis = "none";
  mc.mcFeeKrw = 4000;
  mc.preTaxKrw = 4000;
  mc.netPay = 4000;
  mc.companyShareKrw = -4000;
  r.rows.push_back(mc);
  const Json o = overviewOf(r, "pct");
  EXPECT_EQ(o["view"], "pct");
  const Json& m = rowNamed(o, "진행자");
  EXPECT_EQ(m["amount"]["main"], "0%");
  EXPECT_EQ(m["net"]["main"], "\xE2\x80\x93");
  EXPECT_EQ(m["net"]["company"], "회사 \xE2\x80\x93");
  EXPECT_EQ(m["rate"], "MC비");
  EXPECT_EQ(m["sub"], "MC비만 받아요 · 후원 표에는 없는 사람");
  const Json& g = rowNamed(o, "가람");
  EXPECT_EQ(g["amount"]["main"], "100%");
  EXPECT_EQ(g["net"]["main"], "50%");
  EXPECT_EQ(g["net"]["company"], "회사 20%");
  EXPECT_EQ(o["bjSection"]["totals"]["net"], "51%");  // 204,000 of 400,000
}

// 14 rows: no search and a query changes nothing; 15: matched without
// spaces, case or composition differences, the footer summing what is shown.
TEST(OverviewModel, SearchFromFifteenRows) {
  SettlementResult r;
  r.summary.revenueGrossKrw = 1500000;
  r.rows.push_back(paid("Star 하늘", 100000, 5000));
  for (int i = 2; i <= 14; ++i) r.rows.push_back(paid("비제이" + std::to_string(i), 100000, 50000));
  const Json fourteen = overviewOf(r, "won", "star")["bjSection"];
  EXPECT_TRUE(fourteen["search"].is_null());
  EXPECT_EQ(fourteen["rows"].size(), 14u);

  r.rows.push_back(paid("비제이15", 100000, 50000));
  const Json all = overviewOf(r, "won")["bjSection"];
  EXPECT_EQ(all["search"]["placeholder"], "BJ 이름 찾기 (15명)");
  EXPECT_EQ(all["heading"], "BJ별 지급 15명");
  EXPECT_EQ(all["narrowed"], "");
  const Json found = overviewOf(r, "won", " sTAR하 늘")["bjSection"];
  ASSERT_EQ(found["rows"].size(), 1u);
  EXPECT_EQ(found["rows"][0]["name"], "Star 하늘");
  EXPECT_EQ(found["narrowed"], "1명 ");
  EXPECT_EQ(found["totals"]["label"], "1명 합계");
  EXPECT_EQ(found["netTotal"], "5,000원");
  const Json none = overviewOf(r, "won", "없는 이름")["bjSection"];
  EXPECT_EQ(none["rows"].size(), 0u);
  EXPECT_EQ(none["empty"], "「없는 이름」 이름의 BJ가 없어요.");
}

}  // namespace
