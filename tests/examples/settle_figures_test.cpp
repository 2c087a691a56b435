// Known seasons settled the way the user's path does it: a donation CSV and a
// payout state through engine.settle, every payee's figure checked to the won.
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

// Settles two fixture seasons through engine.settle and compares the reply with fixed amounts. The
// request is built from a CSV and its state file. The SeasonPayees tests share one result, settled
// once for the suite, and look at its rows, receivers, checks, summary and withholding report; the
// last test settles another season to look at rounding per round. Lookups go by name, and most
// absent numbers fall back to -1, so a missing field fails instead of passing as zero.
std::string readFixture(const std::string& name) { return tb::testing::fixtureText("examples/" + name); }

// engine.settle on one fixture CSV with its payout state (fixture "<base>.csv" + "<base>.state.json").
Json settle(const std::string& base) {
  Json args{{"files", Json::array({Json{{"name", base + ".csv"}, {"text", readFixture(base + ".csv")}}})},
            {"state", Json::parse(readFixture(base + ".state.json"))},
            {"today", "2025-04-01"}};
  std::vector<uint8_t> out;
  Json reply = Json::parse(tb::api::call("engine.settle", args.dump(), {}, out));
  // gtest's fatal ASSERT macros need a void function, so a failed reply is recorded here and the
  // code still goes on to return.
  EXPECT_TRUE(reply.value("ok", false)) << reply.dump();
  return reply["value"];
}

// Gives a pointer into the list itself, valid only while that list lives, or null when no item has
// the name; the first match wins.
const Json* findByName(const Json& list, const std::string& name) {
  for (const auto& item : list)
    if (item.value("name", "") == name) return &item;
  return nullptr;
}

// Type and name must match on the same entry, so a check of the right type for someone else does
// not count.
bool hasCheck(const Json& payout, const std::string& type, const std::string& name) {
  for (const auto& c : payout["checks"])
    if (c.value("type", "") == type && c.value("name", "") == name) return true;
  return false;
}

bool hasNote(const Json& notes, const std::string& text) {
  for (const auto& n : notes)
    if (n.get<std::string>() == text) return true;
  return false;
}

// Keeps one settled season for all tests in the suite. The accessors hand out const references,
// since a change made by one test would show up in the next.
class SeasonPayees : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { result_ = new Json(settle("season_payees")); }
  static void TearDownTestSuite() { delete result_; }
  static const Json& payout() { return (*result_)["payout"]; }
  // A missing row is recorded as a failure and answered with an empty object, so the caller's
  // value() calls return their fallbacks instead of following a null pointer. The object is static
  // because a reference to it leaves the function.
  static const Json& row(const std::string& name) {
    const Json* r = findByName(payout()["rows"], name);
    EXPECT_NE(r, nullptr) << name;
    static const Json empty = Json::object();
    return r ? *r : empty;
  }
  static Json* result_;
};
Json* SeasonPayees::result_ = nullptr;

// Field order matters: the table fills this by position, and the amounts share one type, so a swap
// would still compile.
struct RowFigures {
  const char* name;
  int64_t grossKrw, shareKrw, mcFeeKrw, preTaxKrw, taxableKrw, vatKrw, incomeTax, localTax, netPay;
};

TEST_F(SeasonPayees, EveryRowToTheWon) {
  // Withheld tax is cut down to ten won at both steps: 다온's 3% of 333,333 is 9,999.99 and becomes
  // 9,990, then a tenth of that, 999, becomes 990. Net is 333,333 - 9,990 - 990 = 322,353.
  const RowFigures cases[] = {
      // 10,000 hearts at unit 100: 60% → 600,000; 33.333% → 3333 bp → 333,300 (rounded up to the won).
      {"가람", 1000000, 600000, 0, 600000, 600000, 0, 0, 0, 600000},
      {"나래", 1000000, 333300, 0, 333300, 333300, 0, 0, 0, 333300},
      // 300,000 share + 33,333 support under 3.3%: taxes 9,990 + 990, net 322,353.
      {"다온", 500000, 300000, 0, 333333, 333333, 0, 9990, 990, 322353},
      // Pay basis none, MC fee 1% of 5,000,000 gross, support 100,000, VAT only on the fee.
      {"라온", 0, 0, 50000, 150000, 50000, 5000, 0, 0, 155000},
      // Deductions larger than the share.
      {"마루", 100000, 50000, 0, -30000, 50000, 0, 0, 0, -30000},
      // Unregistered agency: paid alone under the season's 3.3%.
      {"바람", 100000, 50000, 0, 50000, 50000, 0, 1500, 150, 48350},
      // Agency of its own name: agency's VAT mode, no agency fee.
      {"별", 100000, 50000, 0, 50000, 50000, 5000, 0, 0, 55000},
      // Agency members under the agency's mode none.
      {"솔", 100000, 50000, 0, 50000, 50000, 0, 0, 0, 50000},
      {"이슬", 100000, 50000, 0, 50000, 50000, 0, 0, 0, 50000},
      // Share 100,000 less 96,700 deductions under 3.3% nets exactly 0.
      {"하랑", 200000, 100000, 0, 3300, 100000, 0, 3000, 300, 0},
      {"큰별", 1700000, 850000, 0, 850000, 850000, 0, 25500, 2550, 821950},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Json& r = row(c.name);
    EXPECT_EQ(r.value("grossKrw", -1), c.grossKrw);
    EXPECT_EQ(r.value("shareKrw", -1), c.shareKrw);
    EXPECT_EQ(r.value("mcFeeKrw", -1), c.mcFeeKrw);
    EXPECT_EQ(r.value("preTaxKrw", -1), c.preTaxKrw);
    EXPECT_EQ(r.value("taxableKrw", -1), c.taxableKrw);
    EXPECT_EQ(r.value("vatKrw", -1), c.vatKrw);
    EXPECT_EQ(r.value("incomeTax", -1), c.incomeTax);
    EXPECT_EQ(r.value("localTax", -1), c.localTax);
    EXPECT_EQ(r.value("netPay", -1), c.netPay);
  }
  // The rate comes back as it was applied, in whole basis points: 33.333 became 3333 bp, shown as
  // 33.33.
  EXPECT_EQ(row("나래").value("ratePct", 0.0), 33.33);
  EXPECT_TRUE(hasNote(row("큰별")["autoNotes"], "지급률 시즌 기본 50%"));
  EXPECT_TRUE(hasNote(row("마루")["autoNotes"], "공제 초과 · 30,000원 회수 필요"));
}

TEST_F(SeasonPayees, ReceiversAndTheirTransfers) {
  const Json& recipients = payout()["recipients"];
  struct Case {
    const char* name;
    const char* kind;
    int64_t transferKrw;
  };
  const Case cases[] = {
      {"가람", "individual", 600000}, {"나래", "individual", 333300}, {"다온", "individual", 322353},
      {"라온", "individual", 155000}, {"마루", "individual", -30000}, {"바람", "individual", 48350},
      {"별", "individual", 55000},    {"달엔터", "agency", 125000},   {"큰별", "individual", 821950},
  };
  // Eleven rows give nine receivers: 솔 and 이슬 merge into 달엔터, and 하랑 drops out. The count catches
  // a receiver the table does not name.
  EXPECT_EQ(recipients.size(), std::size(cases));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Json* r = findByName(recipients, c.name);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->value("kind", ""), c.kind);
    EXPECT_EQ(r->value("transferKrw", -1), c.transferKrw);
  }
  // Net pay 0 and no agency: no transfer receiver.
  EXPECT_EQ(findByName(recipients, "하랑"), nullptr);

  // Following the pointer unchecked relies on the loop above, whose ASSERT ends the test if a
  // listed receiver is missing.
  const Json& star = *findByName(recipients, "별");
  EXPECT_EQ(star.value("account", ""), "신한 · 110-000-111111 · 별");
  EXPECT_EQ(star.value("bizNo", ""), "222-33-44444");
  EXPECT_EQ(star.value("taxMode", ""), "vat10");
  EXPECT_EQ(star.value("agencyFeeKrw", 0), 0);

  // Members at 15% (own rule) and 10% (agency) of their 100,000 won gross: two fee parts, 15,000 + 10,000.
  const Json& moon = *findByName(recipients, "달엔터");
  ASSERT_EQ(moon["agencyFeeParts"].size(), 2u);
  // The agency receives its members' 50,000 + 50,000 plus this fee, which makes the 125,000
  // transfer above.
  EXPECT_EQ(moon.value("agencyFeeKrw", -1), 25000);
  int64_t partSum = 0;
  for (const auto& p : moon["agencyFeeParts"]) partSum += p.value("feeKrw", 0);
  EXPECT_EQ(partSum, 25000);
  EXPECT_TRUE(hasNote(moon["autoNotes"], "소속 2명 합산"));

  EXPECT_TRUE(hasNote(findByName(recipients, "마루")->at("autoNotes"), "회수 필요 (공제 초과)"));
}

TEST_F(SeasonPayees, ChecksRaised) {
  EXPECT_TRUE(hasCheck(payout(), "엔터미등록", "바람"));
  EXPECT_TRUE(hasCheck(payout(), "지급음수", "마루"));
  for (const auto& c : payout()["checks"])
    if (c.value("type", "") == "엔터미등록") {
      EXPECT_EQ(c.value("note", ""), "「없는엔터」 엔터가 시즌 설정에 없어서 개인 지급으로 계산했어요");
    }
}

TEST_F(SeasonPayees, SummaryAddsUp) {
  // The totals tie together: pre-tax 2,439,933 + agency fees 25,000 + VAT 10,000 - withholding
  // 43,980 gives the net 2,430,953, and receipt 3,500,000 - 2,439,933 - 25,000 gives the profit
  // 1,035,067. 마루's -30,000 lowers both the pre-tax and the net total.
  const Json& s = payout()["summary"];
  EXPECT_EQ(s.value("revenueGrossKrw", -1), 5000000);
  EXPECT_EQ(s.value("companyReceiptKrw", -1), 3500000);
  EXPECT_EQ(s.value("mcFeeTotal", -1), 50000);
  EXPECT_EQ(s.value("payoutPreTaxTotal", -1), 2439933);
  EXPECT_EQ(s.value("agencyFeeTotal", -1), 25000);
  EXPECT_EQ(s.value("vatTotal", -1), 10000);
  EXPECT_EQ(s.value("withholdingTotal", -1), 43980);
  EXPECT_EQ(s.value("netTransferTotal", -1), 2430953);
  EXPECT_EQ(s.value("profitKrw", -1), 1035067);
}

// 하랑 gets no transfer, yet tax was withheld, so the report has to list the 100,000 from before the
// deductions.
TEST_F(SeasonPayees, WithholdingReportKeepsTheZeroNetPayee) {
  const Json& w = (*result_)["withholding"];
  struct Case {
    const char* name;
    int64_t paidKrw, incomeTax, localTax;
  };
  const Case cases[] = {
      {"다온", 333333, 9990, 990},
      {"바람", 50000, 1500, 150},
      {"하랑", 100000, 3000, 300},
      {"큰별", 850000, 25500, 2550},
  };
  EXPECT_EQ(w.value("people", -1), static_cast<int>(std::size(cases)));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Json* line = findByName(w["lines"], c.name);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->value("kind", ""), "individual");
    EXPECT_EQ(line->value("paidKrw", -1), c.paidKrw);
    EXPECT_EQ(line->value("incomeTax", -1), c.incomeTax);
    EXPECT_EQ(line->value("localTax", -1), c.localTax);
  }
  // The agency under mode none has no line, whatever its members' own modes.
  EXPECT_EQ(findByName(w["lines"], "달엔터"), nullptr);
  // The report's totals cover exactly the four lines: 333,333 + 50,000 + 100,000 + 850,000 =
  // 1,333,333.
  EXPECT_EQ(w.value("paidKrw", -1), 1333333);
  EXPECT_EQ(w.value("incomeTax", -1), 39990);
  EXPECT_EQ(w.value("localTax", -1), 3990);
}

// Three rounds of 1,000 won at 33.333% on the net basis: 333 each, season 1,000.
TEST(RoundBreakdownExample, RoundsShareLessThanTheSeason) {
  Json result = settle("rounds_rounding");
  const Json& bj = result["rounds"]["하나"];
  ASSERT_EQ(bj["rounds"].size(), 3u);
  const char* names[] = {"1회차", "2회차", "3회차"};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(bj["rounds"][i].value("round", ""), names[i]);
    EXPECT_EQ(bj["rounds"][i].value("shareKrw", -1), 333);
  }
  EXPECT_EQ(bj["total"].value("round", ""), "합계");
  EXPECT_EQ(bj["total"].value("shareKrw", -1), 1000);
  // The gap is the rounds' sum less the season's share: 3 x 333 - 1,000 = -1.
  EXPECT_EQ(bj.value("roundingGap", 0), -1);
}

}  // namespace
