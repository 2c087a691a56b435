// Generated seasons: whatever the settings, every transfer is its members'
// net pay plus the agency fee after tax, and the summary adds up.
#include <gtest/gtest.h>

#include <map>

#include "tests/engine/engine_fixture.h"

using namespace tb::engine;
using namespace tb::engine::testing;

namespace {

// xorshift64*: small, deterministic, the same on every machine.
struct Prng {
  // The state must start non-zero: shifts and xors keep zero at zero, and each draw would then be
  // 0.
  uint64_t s;
  uint64_t next() {
    s ^= s >> 12;
    s ^= s << 25;
    s ^= s >> 27;
    return s * 2685821657736338717ULL;
  }
  // Both ends are included: between(0, 3) takes next() % 4 and yields 0 to 3. It needs hi >= lo,
  // since a span of zero would divide by zero.
  int64_t between(int64_t lo, int64_t hi) { return lo + static_cast<int64_t>(next() % static_cast<uint64_t>(hi - lo + 1)); }
  bool chance(int percent) { return between(1, 100) <= percent; }
  template <class T, size_t N>
  const T& pick(const T (&items)[N]) { return items[next() % N]; }
};

constexpr const char* kModes[] = {"none", "withholding33", "vat10"};
constexpr const char* kSources[] = {"", "계좌이체", "투네이션", "펀네이션 후원"};

// The full input of one compute call, apart from its last argument.
struct Season {
  std::vector<tb::import::Group> groups;
  Rules rules;
  SettlementConfig config;
};

// Builds one random season from the generator's current state. Each draw advances that state, so
// adding, removing or reordering a draw changes all the seasons that follow it.
Season generate(Prng& r) {
  Season s;
  s.config.unitKrw = r.chance(50) ? 100 : 1;
  s.config.companyNetBp = r.between(5000, 10000);
  // The other 20% of seasons keep whatever default rate the config starts with, so payees without
  // their own rate are covered both ways.
  if (r.chance(80)) s.config.defaultRateBp = r.between(0, 10000);
  s.config.defaultTaxMode = r.pick(kModes);
  if (r.chance(40)) {
    s.config.shareBasis = "net";
    s.config.sourceFees = {SourceFeeRule{"a", "계좌", {"계좌"}, r.between(0, 3000), r.between(0, 300), false},
                           SourceFeeRule{"b", "웹", {}, r.between(0, 3000), 0, false}};
  }
  if (r.chance(30)) s.config.defaultAgencyFeeBp = r.between(0, 3000);
  int agencies = static_cast<int>(r.between(0, 3));
  for (int a = 0; a < agencies; ++a) {
    AgencyRecord rec{"엔터" + std::to_string(a), std::nullopt, r.pick(kModes)};
    if (r.chance(70)) rec.feeBp = r.between(0, 3000);
    if (r.chance(30)) rec.codeBp = r.between(5000, 9000);
    if (r.chance(70)) rec.account = "신한 · 110-123-45678" + std::to_string(a) + " · 엔터";
    s.config.agencies.push_back(rec);
  }
  int bjs = static_cast<int>(r.between(1, 12));
  for (int b = 0; b < bjs; ++b) {
    std::string name = "BJ" + std::to_string(b);
    // The group's total and count are summed from its sources, so the two always agree. If each
    // source is skipped, the payee still gets a group with 0.
    SourceTotals sources;
    int64_t total = 0, count = 0;
    for (const char* src : kSources) {
      if (!r.chance(60)) continue;
      int64_t units = r.between(0, 2000000), n = r.between(1, 400);
      sources[src] = SourceTotal{units, 0, n};
      total += units;
      count += n;
    }
    s.groups.push_back(group(name, total, count, sources));
    // About 30% of payees get no rule at all and run on season defaults alone.
    if (!r.chance(70)) continue;
    PayeeRule& rule = s.rules[name];
    if (r.chance(15)) rule.basis = "none";
    if (r.chance(50)) rule.rateBp = r.between(0, 10000);
    if (r.chance(40)) rule.taxMode = r.pick(kModes);
    // The upper bound is one past the last agency: with two agencies the names run 엔터0 to 엔터2, and
    // 엔터2 is not registered.
    if (agencies > 0 && r.chance(50)) rule.agency = "엔터" + std::to_string(r.between(0, agencies));  // sometimes unknown
    if (r.chance(30)) rule.agencyFeeBp = r.between(0, 3000);
    if (r.chance(30)) rule.supports = {{"지원", r.between(0, 500000)}};
    // Deductions can exceed the share, so negative net pay is part of what the totals must
    // survive.
    if (r.chance(30)) rule.deductions = {{"공제", r.between(0, 3000000)}};
    if (r.chance(20)) rule.codeBp = r.between(5000, 9000);
    if (r.chance(60)) rule.account = "국민 · 123-456-78901" + std::to_string(b % 10) + " · " + name;
  }
  // BJ0 always exists because at least one payee is generated, while "MC" matches no generated
  // group and so covers a fee for someone without donations.
  if (r.chance(40)) s.config.mcFees = {McFee{"BJ0", r.between(0, 1000), r.chance(50) ? "net" : "gross"},
                                       McFee{"MC", r.between(0, 1000), "gross"}};
  if (r.chance(30)) s.config.expenses = {{"장비", r.between(0, 1000000)}};
  return s;
}

}  // namespace

TEST(SeasonProperty, TransfersAndTotalsAddUp) {
  // A fixed seed makes each run produce the same 400 seasons, so a reported season number can be
  // reproduced.
  Prng r{0x7a11b12dULL};
  for (int round = 0; round < 400; ++round) {
    Season s = generate(r);
    SettlementResult res = compute(s.groups, s.rules, s.config, {});
    const Summary& sum = res.summary;
    std::map<std::string, const PayoutRow*> rows;
    int64_t preTax = 0, mc = 0, share = 0, rowVat = 0, rowWithheld = 0;
    for (const auto& row : res.rows) {
      // The pointers refer into res.rows, which stays unchanged for the rest of this iteration.
      rows[row.name] = &row;
      preTax += row.preTaxKrw;
      mc += row.mcFeeKrw;
      share += row.companyShareKrw;
      rowVat += row.vatKrw;
      rowWithheld += row.incomeTax + row.localTax;
      EXPECT_EQ(row.netPay, row.preTaxKrw + row.vatKrw - row.incomeTax - row.localTax);
    }
    int64_t transfers = 0, fees = 0, feeVat = 0, feeWithheld = 0;
    for (const auto& rec : res.recipients) {
      int64_t members = 0;
      // at() throws if a recipient names a member that has no row, so that mismatch fails the test
      // too.
      for (const auto& m : rec.members) members += rows.at(m)->netPay;
      // The fee is taxed apart from the members' pay: VAT is added to it, income and local tax are
      // taken off. For an individual recipient the fee terms must come to zero.
      int64_t feeAfterTax = rec.agencyFeeKrw + rec.feeVatKrw - rec.feeIncomeTax - rec.feeLocalTax;
      EXPECT_EQ(rec.transferKrw, members + feeAfterTax) << "season " << round << " " << rec.name;
      int64_t partFees = 0;
      for (const auto& p : rec.agencyFeeParts) partFees += p.feeKrw;
      EXPECT_EQ(partFees, rec.agencyFeeKrw);
      transfers += rec.transferKrw;
      fees += rec.agencyFeeKrw;
      feeVat += rec.feeVatKrw;
      feeWithheld += rec.feeIncomeTax + rec.feeLocalTax;
    }
    EXPECT_EQ(sum.netTransferTotal, transfers) << "season " << round;
    EXPECT_EQ(sum.payoutPreTaxTotal, preTax);
    EXPECT_EQ(sum.mcFeeTotal, mc);
    EXPECT_EQ(sum.agencyFeeTotal, fees);
    EXPECT_EQ(sum.vatTotal, rowVat + feeVat);
    EXPECT_EQ(sum.withholdingTotal, rowWithheld + feeWithheld);
    EXPECT_EQ(sum.companyShareTotal, share);
    // VAT and withholding are absent here because profit is counted on pre-tax amounts; MC fees
    // are already inside the pre-tax payout.
    EXPECT_EQ(sum.profitKrw, sum.companyReceiptKrw - sum.payoutPreTaxTotal - sum.agencyFeeTotal - sum.expenseTotal);
    // Expectations don't end the loop by themselves, so this stops after the first failing season
    // instead of repeating the failure for the rest.
    if (::testing::Test::HasFailure()) break;
  }
}
