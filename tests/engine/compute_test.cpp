/*
 * Checks the settlement arithmetic against amounts worked out by hand, first the rounding helpers
 * alone and then whole runs of compute. A run takes sponsorship groups, rules per name, a config
 * and facts about the file; it gives rows per BJ, recipients who are paid, checks and a summary.
 * Rates are in basis points (6000 is 60%) and amounts are whole won. Most whole runs use a unit
 * price of 1 won, so that units can be read as won.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "core/engine/arith.h"
#include "tests/engine/engine_fixture.h"

using namespace tb::engine;
using namespace tb::engine::testing;

namespace {

bool contains(const std::vector<std::string>& list, const std::string& s) {
  return std::find(list.begin(), list.end(), s) != list.end();
}

}  // namespace

TEST(Arithmetic, RoundingPoints) {
  // Percent times 100, rounded to the nearest basis point: 3333.3 goes down and 3333.5 goes up.
  // The result is held between 0 and 10000, as the next two cases show.
  EXPECT_EQ(basisPoints(33.333), 3333);
  EXPECT_EQ(basisPoints(33.335), 3334);
  EXPECT_EQ(basisPoints(150), 10000);
  EXPECT_EQ(basisPoints(-1), 0);
  EXPECT_EQ(halfUpQuotient(5, 10), 1);
  EXPECT_EQ(halfUpQuotient(4, 10), 0);
  // Minus one half goes up to 0, not away from zero to -1.
  EXPECT_EQ(halfUpQuotient(-5, 10), 0);
  EXPECT_EQ(rateShare(1000000, 3333), 333300);
  EXPECT_EQ(rateShare(1, 1), 1);  // the share is rounded up to the won
  EXPECT_EQ(rateShare(999, 0), 0);
  EXPECT_EQ(percentOf(1005, 1000), 101);  // 100.5 half up
  // 10% is 10,000.5 here and 10,000.4 in the next line, so the two sit on either side of the half.
  EXPECT_EQ(vatOf(100005), 10001);
  EXPECT_EQ(vatOf(100004), 10000);
  EXPECT_EQ(vatOf(-10), 0);
  auto w = withholdingOf(333333, withholdingEntry(std::nullopt));
  // 3% of 333,333 is 9,999.99, cut to the ten won: 9,990. The local tax is 10% of that cut amount,
  // 999, and is cut again to 990. Taking it from the uncut tax would not show up here, but the
  // order of the cuts still has to be kept.
  EXPECT_EQ(w.incomeTax, 9990);
  EXPECT_EQ(w.localTax, 990);
  auto small = withholdingOf(333, withholdingEntry(std::string("2025-01-01")));
  EXPECT_EQ(small.incomeTax, 0);  // 9.99 won is cut to the ten won
  EXPECT_EQ(withholdingOf(0, withholdingEntry(std::nullopt)).total(), 0);
  // Large seasons: products past 2^63 stay exact.
  EXPECT_EQ(rateShare(4'000'000'000'000'000'000, 5000), 2'000'000'000'000'000'000);
  // 3 units at half a won are 1.5 won, and the fraction is dropped.
  EXPECT_EQ(wonFloor(3, UnitWon::of(0.5)), 1);
  EXPECT_EQ(wonFloor(7, UnitWon::of(0)), 0);
}

// Net pay is the share plus VAT, less both withheld taxes. The withholding row gives 333,333 -
// 9,990 - 990 = 322,353, and the VAT row 100,005 + 10,001 = 110,006. A unit price of 0 yields
// zeros all through, not an error.
TEST(Compute, WorkedRowExamples) {
  struct Case {
    const char* what;
    double unit;
    int64_t units;
    Bp rate;
    const char* mode;
    int64_t share, vat, income, local, net;
  } cases[] = {
      {"rate 60%", 100, 10000, 6000, "none", 600000, 0, 0, 0, 600000},
      {"rate 33.333%", 100, 10000, 3333, "none", 333300, 0, 0, 0, 333300},
      {"withholding", 1, 333333, 10000, "withholding33", 333333, 0, 9990, 990, 322353},
      {"vat half up", 1, 100005, 10000, "vat10", 100005, 10001, 0, 0, 110006},
      {"unit won not set", 0, 10000, 6000, "vat10", 0, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SettlementConfig cfg = config(c.unit, c.rate);
    cfg.defaultTaxMode = c.mode;
    auto r = compute({group("가", c.units)}, {}, cfg, {});
    const auto& x = row(r, "가");
    EXPECT_EQ(x.shareKrw, c.share) << c.what;
    EXPECT_EQ(x.vatKrw, c.vat) << c.what;
    EXPECT_EQ(x.incomeTax, c.income) << c.what;
    EXPECT_EQ(x.localTax, c.local) << c.what;
    EXPECT_EQ(x.netPay, c.net) << c.what;
  }
}

// The MC has no sponsorship, so the pay is the fee and the support money. The fee is 5% of
// 1,000,000 = 50,000, and only this is taxed: VAT 5,000. The support of 100,000 is added untaxed,
// which makes 155,000.
TEST(Compute, FixedPayWithMcFeeAndSupportUnderVat) {
  SettlementConfig cfg = config(1, 6000);
  cfg.defaultTaxMode = "vat10";
  cfg.mcFees = {McFee{"MC", 500, "gross"}};
  Rules rules;
  rules["MC"].basis = "none";
  rules["MC"].supports = {{"지원금", 100000}};
  auto r = compute({group("가", 1000000), group("MC", 0, 0)}, rules, cfg, {});
  const auto& mc = row(r, "MC");
  EXPECT_EQ(mc.mcFeeKrw, 50000);
  EXPECT_EQ(mc.taxableKrw, 50000);
  EXPECT_EQ(mc.vatKrw, 5000);
  EXPECT_EQ(mc.netPay, 155000);
  EXPECT_EQ(mc.mcFeeNote, "총 후원 1,000,000원 × 5%");
}

// The share is 50,000 and the deduction 80,000, leaving -30,000. The negative amount is kept in
// the row and for the recipient, not raised to 0, so that the sum to recover stays visible.
TEST(Compute, NegativeNetPayIsReportedNotSent) {
  SettlementConfig cfg = config(1, 5000);
  Rules rules;
  rules["가"].deductions = {{"선지급", 80000}};
  rules["가"].account = "국민 · 123-456-789012 · 가";
  auto r = compute({group("가", 100000)}, rules, cfg, {});
  const auto& x = row(r, "가");
  EXPECT_EQ(x.netPay, -30000);
  EXPECT_TRUE(hasNote(x.autoNotes, "공제 초과 · 30,000원 회수 필요"));
  EXPECT_TRUE(contains(checkTypes(r), "지급음수"));
  const Recipient* rec = recipient(r, "가");
  ASSERT_NE(rec, nullptr);
  EXPECT_EQ(rec->transferKrw, -30000);
  EXPECT_TRUE(hasNote(rec->autoNotes, "회수 필요 (공제 초과)"));
  EXPECT_FALSE(contains(checkTypes(r), "계좌확인"));
}

TEST(Compute, AgenciesFeePartsAndSelfNamedAgency) {
  SettlementConfig cfg = config(1, 5000);
  cfg.agencies = {AgencyRecord{"엔터", 1000, "none", "신한 · 110-123-456789 · 엔터"},
                  AgencyRecord{"혼자", 2000, "vat10", "국민 · 123-456-789012 · 혼자", "1234567890"}};
  Rules rules;
  rules["가"].agency = "엔터";
  rules["나"].agency = "엔터";
  // A member's own fee rate takes the place of the agency's 10% for that member alone.
  rules["나"].agencyFeeBp = 1500;
  rules["혼자"].agency = "혼자";
  rules["다"].agency = "없는엔터";
  auto r = compute({group("가", 100000), group("나", 200000), group("혼자", 100000), group("다", 10000)}, rules, cfg,
                   {});
  const Recipient* ent = recipient(r, "엔터");
  ASSERT_NE(ent, nullptr);
  EXPECT_EQ(ent->kind, "agency");
  // Must stop the test on failure, because the two parts are read by index below.
  ASSERT_EQ(ent->agencyFeeParts.size(), 2u);
  // The fee applies to the share base (the gross here), not to the BJ's share.
  EXPECT_EQ(ent->agencyFeeParts[0].feeKrw, 10000);  // 10% of 100,000
  EXPECT_EQ(ent->agencyFeeParts[1].feeKrw, 30000);  // 15% of 200,000
  EXPECT_EQ(ent->agencyFeeKrw, 40000);
  // The agency receives both members' shares, 50,000 and 100,000, plus its fees of 40,000.
  EXPECT_EQ(ent->transferKrw, 50000 + 100000 + 40000);
  // The members' rates differ, so there is no single percentage to print.
  EXPECT_EQ(agencyFeeRateText(*ent), "BJ마다");
  // The caller supplies the number format; plain digits here keep separators out of the expected
  // text.
  EXPECT_EQ(agencyFeeFormulaText(*ent, [](int64_t n) { return std::to_string(n); }), "100000 × 10% + 200000 × 15%");
  // An agency named like the BJ itself: paid as a person, with the agency's account and tax mode, no fee.
  const Recipient* self = recipient(r, "혼자");
  ASSERT_NE(self, nullptr);
  EXPECT_EQ(self->kind, "individual");
  EXPECT_EQ(self->account, "국민 · 123-456-789012 · 혼자");
  EXPECT_EQ(self->taxMode, "vat10");
  EXPECT_EQ(self->agencyFeeKrw, 0);
  // Half of 100,000 plus 5,000 VAT, with the VAT coming from the agency record's tax mode.
  EXPECT_EQ(self->transferKrw, 55000);
  // An agency that is not registered: paid individually with a check.
  EXPECT_EQ(row(r, "다").payee, "다");
  EXPECT_TRUE(contains(checkTypes(r), "엔터미등록"));
  // Only the 40,000 of 엔터 is counted; the 20% in the record of 혼자 adds nothing to the total.
  EXPECT_EQ(r.summary.agencyFeeTotal, 40000);
}

// The agency's tax mode covers the member's pay as well as the fee. With VAT that is 10,000 +
// 1,000 = 11,000 on top; with withholding it is 3,300 + 330 = 3,630 taken off, leaving 106,370.
TEST(Compute, AgencyTaxOnTheFee) {
  struct Case {
    const char* mode;
    int64_t transfer, vat, withheld;
  } cases[] = {
      // The member's pay is 100,000 at rate 100%; the fee is 10% of 100,000.
      {"none", 110000, 0, 0},
      {"vat10", 100000 + 10000 + 10000 + 1000, 11000, 0},
      {"withholding33", 100000 - 3300 + 10000 - 330, 0, 3630},
  };
  for (const auto& c : cases) {
    SettlementConfig cfg = config(1, 10000);
    cfg.agencies = {AgencyRecord{"엔터", 1000, c.mode, "신한 · 110-123-456789 · 엔터"}};
    Rules rules;
    rules["가"].agency = "엔터";
    auto r = compute({group("가", 100000)}, rules, cfg, {});
    const Recipient* ent = recipient(r, "엔터");
    ASSERT_NE(ent, nullptr) << c.mode;
    EXPECT_EQ(ent->transferKrw, c.transfer) << c.mode;
    EXPECT_EQ(ent->vatKrw, c.vat) << c.mode;
    EXPECT_EQ(ent->withholdingKrw, c.withheld) << c.mode;
    // The agency is the only one paid, so the season's total must equal its transfer.
    EXPECT_EQ(r.summary.netTransferTotal, c.transfer) << c.mode;
  }
}

TEST(Compute, ExclusionsOutsideUnitsAndMcChecks) {
  SettlementConfig cfg = config(100, 6000);
  // Neither entry can earn a fee: the first name has no group and is on the excluded list, the
  // second is blank.
  cfg.mcFees = {McFee{"빠진MC", 500, "gross"}, McFee{" ", 300, "gross"}};
  FileFacts facts;
  facts.revenueUnits = 1500;
  facts.excluded["빠진MC"] = UnitTally{0, 0};
  // 나 also has a group of 200 units below. Being excluded wins, which is why only the row of 가
  // remains.
  facts.excluded["나"] = UnitTally{200, 3};
  auto r = compute({group("가", 1000), group("나", 200)}, {}, cfg, facts);
  EXPECT_EQ(r.rows.size(), 1u);
  EXPECT_EQ(r.summary.mcFeeTotal, 0);
  auto types = checkTypes(r);
  EXPECT_TRUE(contains(types, "MC대상없음"));
  EXPECT_TRUE(contains(types, "출연자제외"));
  EXPECT_TRUE(contains(types, "집계제외"));
  for (const auto& c : r.checks) {
    // The contains checks above make sure this type is present; without them the loop could pass
    // having compared nothing.
    if (c.type == "집계제외") {
      // 1,500 units in the file less the 1,000 of 가 leaves 500, at 100 won each. The 200 units of
      // 나 are part of those 500.
      EXPECT_EQ(c.amount, 50000);
      EXPECT_EQ(c.note, "후원 500개이 BJ 표에 없어요(대표·미지정 포함 설정). 매출에는 넣었어요");
    }
    if (c.type == "출연자제외" && c.name == "나") { EXPECT_EQ(c.amount, 20000); }
  }
  // Revenue is taken from the file's 1,500 units, so leaving someone out of the table does not
  // lower it.
  EXPECT_EQ(r.summary.revenueGrossKrw, 150000);
  ASSERT_TRUE(r.excluded);
  // The order is part of the check: 나 comes first although 빠진MC was entered first.
  EXPECT_EQ(*r.excluded, (std::vector<std::string>{"나", "빠진MC"}));
}
