/*
 * Checks two reports derived from a finished settlement. The first test hands compute's season
 * result and the raw donation rows to roundBreakdown, and pins the gap between rounding per round
 * and rounding once per season. The second runs compute with withholding taxes and checks that
 * withholdingReport lists a taxed payee even when nothing is transferred to them.
 */
#include <gtest/gtest.h>

#include "core/engine/round_breakdown.h"
#include "tests/engine/engine_fixture.h"

using namespace tb::engine;
using namespace tb::engine::testing;

namespace {

tb::import::DonationRow donation(const std::string& bj, int64_t amount, const std::string& round) {
  tb::import::DonationRow r;
  r.group = bj;
  r.amount = amount;
  if (!round.empty()) r.passthrough["회차"] = round;
  return r;
}

}  // namespace

TEST(RoundBreakdown, RoundingGapAndFixedPay) {
  SettlementConfig cfg = config(1, 3333);
  cfg.shareBasis = "net";  // half-up shares: 333.3 per round, 999.9 for the season
  Rules rules;
  // Basis none earns no donation share, so this payee gets no breakdown although it has a row in
  // the first round.
  rules["고정"].basis = "none";
  std::vector<tb::import::DonationRow> rows = {donation("가", 1000, "1회차"), donation("가", 1000, "2회차"),
                                               donation("가", 1000, "3회차"), donation("고정", 500, "1회차")};
  auto season = compute({group("가", 3000, 3), group("고정", 500)}, rules, cfg, {});
  auto b = roundBreakdown(rows, {"1회차", "2회차", "3회차"}, rules, cfg, season);
  ASSERT_TRUE(b.contains("가"));
  EXPECT_FALSE(b.contains("고정"));
  const auto& ga = *b.find("가");
  ASSERT_EQ(ga.rounds.size(), 3u);
  EXPECT_EQ(ga.rounds[0].shareKrw, 333);
  EXPECT_EQ(ga.total.shareKrw, 1000);
  // Three rounds of 333 give 999, while the season's 999.9 rounds to 1,000: 999 - 1,000 = -1.
  EXPECT_EQ(ga.roundingGap, -1);
  EXPECT_EQ(ga.total.round, "합계");
  ASSERT_EQ(ga.total.sources.size(), 1u);
  EXPECT_EQ(ga.total.sources[0].grossKrw, 3000);
  // A file without rounds has no breakdown.
  EXPECT_TRUE(roundBreakdown({donation("가", 1000, "")}, {}, rules, cfg, season).empty());
}

TEST(WithholdingReport, ZeroNetBjStillFiles) {
  SettlementConfig cfg = config(1, 10000);
  cfg.defaultTaxMode = "withholding33";
  cfg.agencies = {AgencyRecord{"무세금엔터", 1000, "none", "신한 · 110-123-456789 · 엔터"},
                  AgencyRecord{"원천엔터", 1000, "withholding33", "신한 · 110-123-456780 · 엔터"}};
  Rules rules;
  // Tax is taken on the full 100,000 (3,000 + 300), so a deduction of 96,700 leaves exactly 0: no
  // recipient, yet still a withholding line.
  rules["영"].deductions = {{"선지급", 96700}};
  rules["소속"].agency = "무세금엔터";
  rules["소속"].taxMode = "withholding33";  // the agency's mode wins
  rules["원천"].agency = "원천엔터";
  auto r = compute({group("영", 100000), group("소속", 50000), group("원천", 200000)}, rules, cfg, {});
  EXPECT_EQ(row(r, "영").netPay, 0);
  EXPECT_EQ(recipient(r, "영"), nullptr);
  auto w = withholdingReport(r);
  ASSERT_EQ(w.lines.size(), 2u);
  EXPECT_EQ(w.lines[0].name, "원천엔터");
  // A taxed agency is one line: its member's 200,000 plus its own 10% fee of 20,000, with tax on
  // both parts.
  EXPECT_EQ(w.lines[0].paidKrw, 200000 + 20000);
  EXPECT_EQ(w.lines[0].incomeTax, 6000 + 600);
  EXPECT_EQ(w.lines[0].localTax, 600 + 60);
  EXPECT_EQ(w.lines[1].name, "영");
  EXPECT_EQ(w.lines[1].kind, "individual");
  EXPECT_EQ(w.lines[1].paidKrw, 100000);
  EXPECT_EQ(w.people, 2);
  EXPECT_EQ(w.incomeTax, 6600 + 3000);
  EXPECT_EQ(w.incomeTax + w.localTax, r.summary.withholdingTotal);
}
