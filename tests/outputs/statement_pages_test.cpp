// The statement pages' calculation texts: source lines with their per-count
// fees, the per-source list of the bullets, the rounds panel and the
// name-and-kind lookup of a recipient.
#include <gtest/gtest.h>

#include "core/outputs/statement_pages.h"

namespace {

using namespace tb;
using namespace tb::outputs;

// The net amount is passed in rather than computed from the fees, so callers must supply a figure
// that fits the others.
engine::FeeLine feeLine(std::string label, int64_t gross, engine::Bp bp, int64_t perCount, int64_t count, int64_t net) {
  engine::FeeLine f;
  f.label = std::move(label);
  f.grossKrw = gross;
  f.deductBp = bp;
  f.perCountKrw = perCount;
  f.count = count;
  f.netKrw = net;
  return f;
}

engine::PayoutRow netRow(std::string name) {
  engine::PayoutRow p;
  p.name = std::move(name);
  p.payee = p.name;
  p.basis = "amount";
  p.shareBasis = "net";
  p.taxMode = "none";
  p.taxModeLabel = "세금 없음";
  p.grossKrw = 20000;
  p.donationCount = 5;
  // 15,000 less 3.3% (495) is 14,505, and 5,000 less 2 × 500 is 4,000. Together they make the base
  // of 18,505, half of which is 9,252.5, rounded up to 9,253.
  p.sourceLines = {feeLine("웹", 15000, 330, 0, 3, 14505), feeLine("계좌", 5000, 0, 500, 2, 4000)};
  p.baseKrw = 18505;
  p.rateBp = 5000;
  p.shareKrw = 9253;
  p.preTaxKrw = 9253;
  p.netPay = 9253;
  return p;
}

engine::SettlementResult season() {
  engine::SettlementResult r;
  r.rows = {netRow("하늘"), netRow("별")};
  // Just the rate changes, while the line's net amount stays as it was; tests using this row look
  // at the fee texts, not at the sums.
  r.rows[1].sourceLines[0].deductBp = 500;  // a second rate for the same source
  r.rows[1].payee = "별";
  engine::Recipient person;
  person.name = "하늘";
  person.kind = "individual";
  person.members = {"하늘"};
  person.transferKrw = 9253;
  engine::Recipient agency = person;
  agency.kind = "agency";
  agency.members = {"별"};
  agency.transferKrw = 9253;
  r.rows[1].payee = "하늘";
  // The agency and the person are both named 하늘, and row 별 is paid through the agency. The agency
  // must stay first, since a test below changes its members through recipients[0].
  r.recipients = {agency, person};
  return r;
}

TEST(StatementPages, SourceLinesCarryPerCountFeesAndTheBulletListsEverySource) {
  // The null pointer means there is no breakdown by round, so the source lines appear in the
  // calculation itself.
  PageContext c{"2026 봄", "2026-10-05", nullptr, {}};
  auto page = buildBjPage(season(), "하늘", c);
  ASSERT_TRUE(page.ok());
  const std::string& html = page.value();
  EXPECT_NE(html.find("5,000원 − 0% − 건당 500원 × 2건"), std::string::npos) << html;
  // The "<" pins the end of the text: a source without a per-count fee must get no such part after
  // its percentage.
  EXPECT_NE(html.find("15,000원 − 3.3%<"), std::string::npos);
  EXPECT_NE(html.find("지급 기준 = 후원 출처마다 수수료를 뺀 금액의 합이에요 (웹 3.3%, 계좌 0% · 건당 500원)."),
            std::string::npos);
}

TEST(StatementPages, AgencyBulletListsDistinctSourcesOfItsMembersOnce) {
  auto result = season();
  result.rows[0].payee = "하늘";  // both rows paid through the agency 하늘
  result.recipients[0].members = {"하늘", "별"};
  PageContext c{"2026 봄", "2026-10-05", nullptr, {}};
  auto page = buildSharePage(result, "하늘", c, "agency");
  ASSERT_TRUE(page.ok());
  // 웹 appears twice because the two members have different rates, 3.3% and 5%. 계좌 has the same fee
  // in both rows and is listed once.
  EXPECT_NE(page.value().find("(웹 3.3%, 계좌 0% · 건당 500원, 웹 5%)."), std::string::npos) << page.value();
  EXPECT_NE(page.value().find("소속 BJ 2명"), std::string::npos);
}

TEST(StatementPages, MemberCardsFoldWithoutScriptsAndOnlyConfirmationPagesShowTheNote) {
  auto result = season();
  result.rows[1].note = "장비 <대여>";
  PageContext c{"2026 봄", "2026-10-05", nullptr, {}};
  auto agency = buildSharePage(result, "하늘", c, "agency");
  ASSERT_TRUE(agency.ok());
  // Folding relies on the HTML details element, open at first, with two captions of which the
  // class names mark one for each state.
  EXPECT_NE(agency.value().find("<details open><summary><span class=\"closed\">계산 보기</span><span "
                                "class=\"opened\">계산 접기</span></summary>"),
            std::string::npos);
  EXPECT_NE(agency.value().find("비고 장비 &lt;대여&gt;"), std::string::npos);
  // Makes 별 its own payee before its page is built. The row still has the note, so its absence
  // below comes from the kind of page, not from missing data.
  result.rows[1].payee = "별";
  auto bj = buildBjPage(result, "별", c);
  ASSERT_TRUE(bj.ok());
  EXPECT_EQ(bj.value().find("비고"), std::string::npos);
}

TEST(StatementPages, KindPicksBetweenAnAgencyAndAPersonOfTheSameName) {
  PageContext c{"2026 봄", "2026-10-05", nullptr, {}};
  auto agency = buildSharePage(season(), "하늘", c, "agency");
  auto person = buildSharePage(season(), "하늘", c, "individual");
  ASSERT_TRUE(agency.ok() && person.ok());
  // The member count tells the two pages apart: the agency's shows its one member, and the
  // person's has no such text.
  EXPECT_NE(agency.value().find("소속 BJ 1명"), std::string::npos);
  EXPECT_EQ(person.value().find("소속 BJ"), std::string::npos);
  EXPECT_NE(person.value().find("계산 과정"), std::string::npos);
  auto missing = buildSharePage(season(), "없음", c);
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error(), "「없음」은(는) 이체 목록에 없어요. 이체할 돈이 있는 곳만 확인용 페이지를 만들 수 있어요.");
}

TEST(StatementPages, RoundsPanelShowsEachSourcesFeeOnNetBasis) {
  engine::RoundBreakdown rounds;
  engine::BjRounds br;
  engine::RoundEntry e;
  e.round = "1회차";
  e.sources = {{"웹", 15000}, {"계좌", 5000}};
  e.baseKrw = 18505;
  e.rateBp = 5000;
  e.shareKrw = 9253;
  br.rounds = {e};
  // With a single round, the total is the same entry.
  br.total = e;
  rounds["하늘"] = br;
  // The context holds a pointer to the breakdown, so `rounds` must live until the page is built.
  PageContext c{"2026 봄", "2026-10-05", &rounds, {}};
  c.roundDates["1회차"] = "2026-03-07";
  auto page = buildBjPage(season(), "하늘", c);
  ASSERT_TRUE(page.ok());
  const std::string& html = page.value();
  EXPECT_NE(html.find("1회차 · 3월 7일"), std::string::npos);
  // The panel pairs the fee rate with the amount before the fee: 15,000, not the 14,505 that
  // remains.
  EXPECT_NE(html.find("<span>웹 −3.3%</span><b>15,000원</b>"), std::string::npos) << html;
  EXPECT_NE(html.find("<span>계좌 −0%</span><b>5,000원</b>"), std::string::npos);
  // With rounds the per-source lines are in the panel, not repeated below it.
  EXPECT_EQ(html.find("건당 500원 × 2건"), std::string::npos);
}

}  // namespace
