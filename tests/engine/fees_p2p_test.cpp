/*
 * Covers what is taken off donations before and around the split: fees by donation source, the
 * handling of P2P sites and exchange rates that differ between BJs. The first tests call the
 * matching and splitting functions directly with small rule lists. The later ones run the whole
 * compute with donor ids or rates of their own and compare the receipts, fee bases and labels that
 * come out.
 */
#include <gtest/gtest.h>

#include "core/engine/exchange_rate_label.h"
#include "core/engine/p2p_sites.h"
#include "core/engine/platform_presets.h"
#include "tests/engine/engine_fixture.h"

using namespace tb::engine;
using namespace tb::engine::testing;

TEST(SourceFees, MatchingFirstHitWins) {
  auto rules = presetSourceFees("youtube");
  struct Case {
    const char* source;
    const char* id;
  } cases[] = {{"토스 계좌이체", "account"}, {"투네이션", "platform"}, {"", "platform"}, {"Fun Nation 펀네이션", "funnation"}};
  for (const auto& c : cases) {
    // The match is an index into rules, not a rule, so it holds just for the list it was made
    // from. An empty source name still finds a rule in this preset.
    auto m = matchFee(c.source, rules);
    ASSERT_TRUE(m) << c.source;
    EXPECT_EQ(rules[*m].id, c.id) << c.source;
  }
  // An exact rule compares the whole source name after trimming, so a longer name that contains
  // the word does not match.
  std::vector<SourceFeeRule> exact = {{"x", "펀", {"펀네이션"}, 1000, 0, true}};
  EXPECT_FALSE(matchFee("펀네이션 후원", exact));
  EXPECT_TRUE(matchFee(" 펀네이션 ", exact));
  // Setting a fee for a source adds an exact rule before the rule that would catch it.
  auto set = setFeeForSource(rules, "카드 계좌", 500);
  EXPECT_EQ(set[0].id, "src-카드계좌");
  EXPECT_TRUE(set[0].exact);
  EXPECT_EQ(set[0].deductBp, 500);
  // A second fee for the same source changes the existing rule; adding another would leave the
  // later one unreachable behind the first.
  auto again = setFeeForSource(set, "카드 계좌", 700);
  EXPECT_EQ(again.size(), set.size());
  EXPECT_EQ(again[0].deductBp, 700);
}

TEST(SourceFees, SplitAddsUpToTheRoundedTotal) {
  std::vector<SourceFeeRule> rules = {{"a", "A", {"a"}, 6666, 0, false}, {"b", "B", {"b"}, 6667, 0, false},
                                      {"c", "C", {"c"}, 6667, 0, false}};
  // Nets 333.4, 333.3 and 333.3 won: the largest cut-off part gets the extra won.
  auto lines = feeLines(sources({{"a", 1000, 1}, {"b", 1000, 1}, {"c", 1000, 1}}), UnitWon::of(1), rules);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].netKrw, 334);
  EXPECT_EQ(lines[1].netKrw, 333);
  EXPECT_EQ(lines[2].netKrw, 333);
  // A per-donation fee larger than the donations: that line goes negative.
  std::vector<SourceFeeRule> perCount = {{"p", "P", {"p"}, 0, 1000, false}};
  // Ten donations at 1,000 won cost 10,000 against 5,000 received. The second source matches no
  // rule and keeps its full 20,000.
  auto mixed = feeLines(sources({{"p", 5000, 10}, {"q", 20000, 5}}), UnitWon::of(1), perCount);
  EXPECT_EQ(mixed[0].netKrw, -5000);
  EXPECT_EQ(mixed[1].label, "차감 없음");
  // The total is in sub-won units, so the 15,000 won are multiplied by kSubWon.
  EXPECT_EQ(netOfLines(mixed), 15000 * kSubWon);
  auto negative = feeLines(sources({{"p", 5000, 10}}), UnitWon::of(1), perCount);
  // The total stops at zero, although the line itself still shows the loss.
  EXPECT_EQ(netOfLines(negative), 0);
  EXPECT_EQ(negative[0].netKrw, -5000);
}

// Addresses, Korean names and capitals lead to the same code. In a donor id the part after the
// last @ is the site, and an id with nothing before the @ has none.
TEST(P2pSites, CodesKindsAndDonorIds) {
  struct Case {
    const char* text;
    const char* code;
  } cases[] = {{"www.wedisk.co.kr", "wedisk"}, {"위디스크", "wedisk"}, {"WEDISK", "wedisk"},
               {"kakaotalk", "ka"},            {"카카오톡", "ka"},     {" ", ""}};
  for (const auto& c : cases) EXPECT_EQ(siteCode(c.text), c.code) << c.text;
  EXPECT_EQ(siteOfDonorId("fan@WeDisk"), "wedisk");
  EXPECT_EQ(siteOfDonorId("a@b@filejo"), "filejo");
  EXPECT_EQ(siteOfDonorId("@wedisk"), "");
  EXPECT_EQ(siteOfDonorId("plain"), "");
  OrderedMap<std::string> none, normal;
  normal["newsite"] = "normal";
  // An unknown site counts as P2P until the map marks it normal, while ka is not P2P even without
  // an entry.
  EXPECT_TRUE(isP2pSite("newsite", none));
  EXPECT_FALSE(isP2pSite("newsite", normal));
  EXPECT_FALSE(isP2pSite("ka", none));
  EXPECT_EQ(siteKind("newsite"), "unknown");
}

namespace {

// Each pair is one donor with a single donation. The group's total is summed here, so it cannot
// drift from the donors.
tb::import::Group withDonors(const std::string& name, std::vector<std::pair<std::string, int64_t>> donors) {
  int64_t total = 0;
  tb::import::Group g = group(name, 0, static_cast<int64_t>(donors.size()));
  for (const auto& [id, units] : donors) {
    tb::import::Donor d;
    d.id = id;
    d.amount = units;
    d.count = 1;
    total += units;
    g.donors.push_back(d);
  }
  g.totalAmount = total;
  return g;
}

}  // namespace

TEST(P2pSites, SeparateSettlementCapsTheCodeAndTheFeeBase) {
  SettlementConfig cfg = config(100, 5000);
  cfg.platform = "panda";
  cfg.companyNetBp = 7000;
  cfg.p2pSeparate = true;
  cfg.agencies = {AgencyRecord{"엔터", 1000, "none", "신한 · 110-123-456789 · 엔터"}};
  Rules rules;
  rules["가"].agency = "엔터";
  // Three ids carry a site, but kakao is not P2P: 300 + 100 units are, and the other 650 are
  // ordinary donations.
  auto g = withDonors("가", {{"fan1", 600}, {"fan2@wedisk", 300}, {"fan3@newsite", 100}, {"fan4@kakao", 50}});
  auto r = compute({g}, rules, cfg, {});
  const auto& row0 = row(r, "가");
  // 650 units at 70%, 400 P2P units at the 60% cap.
  EXPECT_EQ(r.summary.companyReceiptKrw, rateShare(65000, 7000) + rateShare(40000, 6000));
  EXPECT_EQ(row0.companyReceiptKrw, r.summary.companyReceiptKrw);
  EXPECT_EQ(row0.p2pKrw, 40000);
  // The agency earns its 10% on 65,000 won instead of 105,000, which is the 4,000 won saved below.
  EXPECT_EQ(row0.agencyFeeBaseKrw, 105000 - 40000);
  EXPECT_TRUE(hasNote(row0.autoNotes, "P2P 사이트 후원 40,000원은 엔터피 없음"));
  ASSERT_TRUE(r.summary.p2p);
  const auto& p2p = *r.summary.p2p;
  EXPECT_EQ(p2p.units, 400);
  // newsite is treated as P2P without being a known site, so it is counted as unconfirmed.
  EXPECT_EQ(p2p.unconfirmed, 1);
  EXPECT_EQ(p2p.agencyFeeSavedKrw, 4000);
  EXPECT_EQ(p2p.shareTenths, 381);  // 400 / 1050 = 38.1%
  ASSERT_EQ(p2p.sites.size(), 3u);
  EXPECT_EQ(p2p.sites[0].site, "wedisk");
  // The net share basis (YouTube) has no P2P analysis at all.
  cfg.shareBasis = "net";
  EXPECT_FALSE(compute({g}, rules, cfg, {}).summary.p2p);
}

TEST(Compute, CodeGroupsByOwnExchangeRate) {
  SettlementConfig cfg = config(100, 5000);
  cfg.companyNetBp = 6000;
  cfg.agencies = {AgencyRecord{"엔터", 1000, "none", "", "", std::nullopt, 7000}};
  Rules rules;
  rules["가"].codeBp = 6500;
  rules["나"].agency = "엔터";
  auto r = compute({group("가", 1000), group("나", 1000), group("다", 1000)}, rules, cfg, {});
  // 다 uses the company's 60% and forms no group; a rate from the BJ's rule or from the agency
  // does.
  ASSERT_EQ(r.summary.codeGroups.size(), 2u);
  EXPECT_EQ(r.summary.codeGroups[0].bp, 6500);
  EXPECT_EQ(r.summary.codeGroups[1].names, std::vector<std::string>{"나"});
  EXPECT_EQ(row(r, "나").codeFrom, "agency");
  EXPECT_EQ(r.summary.companyReceiptKrw, 60000 + 65000 + 70000);
  EXPECT_EQ(exchangeRateLabel(r.summary.companyNetBp, r.summary.codeGroups), "환전율 60% · 65% 1명 · 70% 1명");
}
