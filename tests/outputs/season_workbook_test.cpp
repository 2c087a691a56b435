// The owner's season workbook: the profit-and-loss lines a staff member does
// not see, the P2P site lists under the agency fee, and when the totals
// sheet fits on one page.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/outputs/season_workbook.h"

namespace {

using namespace tb;
using namespace tb::outputs;

// Builds a row by hand whose amounts agree: 600 of the 1000 gross is the share, and with no tax
// the same 600 runs through to net pay.
engine::PayoutRow payoutRow(std::string name) {
  engine::PayoutRow p;
  p.name = std::move(name);
  // Copied from the field, because the parameter has already been moved from.
  p.payee = p.name;
  p.basis = "amount";
  p.shareBasis = "gross";
  p.taxMode = "none";
  p.grossKrw = 1000;
  p.shareKrw = 600;
  p.preTaxKrw = 600;
  p.netPay = 600;
  return p;
}

// The summary is filled in to match the rows, since no engine runs here: season(2) has a gross
// revenue of 2000 and one expense of 100.
engine::SettlementResult season(size_t rows) {
  engine::SettlementResult r;
  for (size_t i = 0; i < rows; ++i) r.rows.push_back(payoutRow("BJ" + std::to_string(i + 1)));
  r.summary.revenueGrossKrw = 1000 * int64_t(rows);
  r.summary.expenses = {{"장소", 100}};
  r.summary.expenseTotal = 100;
  return r;
}

// Labels of the profit-and-loss block, from its heading to the last line.
std::vector<std::string> profitLines(const xlsx::Workbook& book) {
  const xlsx::Worksheet& s = book.sheets[0];
  std::vector<std::string> out;
  bool in = false;
  for (const auto& [r, row] : s.rows) {
    const xlsx::Cell* a = s.find(r, 1);
    if (!a || a->kind != xlsx::Cell::Kind::text) {
      // A row with nothing in column 1 ends the block, but only after a label was collected, so a
      // gap right under the heading is passed over.
      if (in && !out.empty() && !a) break;
      continue;
    }
    // Labels above the heading are ignored, and the heading itself is not collected.
    if (s.textOf(*a) == "시즌 손익") {
      in = true;
      continue;
    }
    if (in) out.emplace_back(s.textOf(*a));
  }
  return out;
}

TEST(SeasonWorkbook, HidingProfitLeavesOutExactlyFourLines) {
  auto shown = profitLines(buildSeasonPayoutWorkbook(season(2), {.title = "봄"}));
  auto hidden = profitLines(buildSeasonPayoutWorkbook(season(2), {.title = "봄", .hideProfit = true}));
  std::vector<std::string> gone;
  for (const auto& l : shown)
    if (std::find(hidden.begin(), hidden.end(), l) == hidden.end()) gone.push_back(l);
  EXPECT_EQ(gone, (std::vector<std::string>{"운영 지출", "회사 이익", "이익률", "  BJ별 회사 몫 합계"}));
  // The list above only finds labels missing from the hidden version; comparing sizes also catches
  // a line that appears only there.
  EXPECT_EQ(shown.size(), hidden.size() + 4);
}

TEST(SeasonWorkbook, AgencyFeeNoteListsP2pSitesWhenSettledSeparately) {
  auto r = season(1);
  r.summary.agencyFeeTotal = 50;
  engine::P2pSummary p2p;
  p2p.on = true;
  p2p.agencyFeeSavedKrw = 20;
  // Both "zz" and "yy" have an unknown kind, and only their two flags put them in different groups
  // of the note. "zz" has no name, so its id is shown instead.
  p2p.sites = {{"ka", "카카오", "kakao", false, false, 10, 1000, 1},
               {"fg", "파일구리", "p2p", true, false, 8, 800, 1},
               {"zz", "", "unknown", true, false, 5, 500, 1},
               {"yy", "와이", "unknown", false, true, 3, 300, 1}};
  r.summary.p2p = p2p;
  auto book = buildSeasonPayoutWorkbook(r, {.title = "봄"});
  std::string note;
  for (const auto& [row, cells] : book.sheets[0].rows)
    if (const xlsx::Cell* a = book.sheets[0].find(row, 1); a && book.sheets[0].textOf(*a) == "엔터피")
      if (const xlsx::Cell* n = book.sheets[0].find(row, 6)) note = book.sheets[0].textOf(*n);
  EXPECT_EQ(note,
            "소속 BJ 지급 기준 금액 × 엔터피 % (회사 부담) · P2P 사이트 후원은 빼서 20원 덜 나감 · 일반 후원으로 정한 사이트: "
            "카카오, 와이 · P2P 로 정한 사이트: 파일구리 · 확인 안 한 사이트(P2P 로 셈): zz");
  // The site data stays in place, so this shows that the switch alone brings back the plain note.
  r.summary.p2p->on = false;
  book = buildSeasonPayoutWorkbook(r, {.title = "봄"});
  for (const auto& [row, cells] : book.sheets[0].rows)
    if (const xlsx::Cell* a = book.sheets[0].find(row, 1); a && book.sheets[0].textOf(*a) == "엔터피") {
      EXPECT_EQ(book.sheets[0].textOf(*book.sheets[0].find(row, 6)), "소속 BJ 지급 기준 금액 × 엔터피 % (회사 부담)");
    }
}

TEST(SeasonWorkbook, TwentyFourRowsFitOnOnePageAndMoreRepeatTheHeader) {
  for (size_t n : {size_t(24), size_t(25)}) {
    auto book = buildSeasonPayoutWorkbook(season(n), {.title = "봄"});
    const auto& s = book.sheets[0];
    // A fit height of 0 leaves the number of pages open, so 25 rows may run on, with row 7 as the
    // first repeated row.
    EXPECT_EQ(s.page.fitToHeight, n <= 24 ? 1 : 0) << n;
    EXPECT_EQ(s.printTitleFirstRow, n <= 24 ? 0 : 7) << n;
    EXPECT_TRUE(s.page.landscape);
  }
}

}  // namespace
