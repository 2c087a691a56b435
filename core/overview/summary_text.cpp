// The plain-text summary "요약 복사" copies for messengers: the season's
// figures, each BJ's transfer, each receiver and the first checks.
#include <algorithm>

#include "core/engine/arith.h"
#include "core/format/korean.h"
#include "core/import/rounds.h"
#include "core/overview/parts.h"

namespace tb::overview {
namespace {

// Caps the checks written out, not the count in their heading.
constexpr size_t kChecksInSummary = 5;

// Rounds are matched against the selection by their raw text and normalised only for display, so
// the comparison must stay ahead of normaliseRound. With no file, or no round left, the
// parentheses are dropped.
std::string titleLine(const OverviewInputs& in) {
  std::vector<std::string> rounds;
  if (in.fi)
    for (const auto& r : in.fi->rounds)
      if (!in.selectedRounds || std::find(in.selectedRounds->begin(), in.selectedRounds->end(), r) != in.selectedRounds->end())
        rounds.push_back(import::normaliseRound(r));
  std::string line = seasonTitle(*in.result);
  if (!rounds.empty()) line += " (" + joined(rounds, " · ") + ")";
  return line + " 정산 요약";
}

// The payout here leaves out the agency fee, which follows as its own item, unlike the combined
// pay amount on the hero card.
std::string figuresLine(const OverviewInputs& in) {
  const auto& s = in.result->summary;
  std::string line = "매출 " + format::won(s.revenueGrossKrw) + " · 회사 수령 " + format::won(s.companyReceiptKrw) +
                     " · BJ 지급(세전) " + format::won(s.payoutPreTaxTotal);
  if (s.agencyFeeTotal != 0) line += " · 엔터피 " + format::won(s.agencyFeeTotal);
  // Staff text ends here, before expenses, profit and margin are added.
  if (in.staff) return line;
  if (s.expenseTotal != 0) line += " · 운영 지출 " + format::won(s.expenseTotal);
  line += " · 회사 이익 " + format::won(s.profitKrw);
  // The margin is printed only when one exists.
  if (s.marginPct) line += " (" + format::percent(*s.marginPct) + ")";
  return line;
}

// A row with basis "none" has no rate to print, so it says whether it is an MC fee or fixed pay.
// The amount is the net pay, with the tax mode, paying agency and note in parentheses.
std::string rowLine(const engine::PayoutRow& row) {
  std::vector<std::string> parts;
  if (row.basis == "none") parts.push_back(row.isMcOnly ? "MC비" : "고정");
  else parts.push_back("지급률 " + format::percent(engine::pctOf(row.rateBp)));
  parts.push_back(row.taxModeLabel);
  if (row.paidToAgency) parts.push_back(row.payee + " 통해 지급");
  if (row.note && !row.note->empty()) parts.push_back("비고: " + *row.note);
  return "- " + row.name + " " + format::won(row.netPay) + " (" + joined(parts, ", ") + ")";
}

// An agency lists its members, an individual does not. The trailing space belongs to the "소속 "
// prefix, so a note that merely begins with those two syllables is kept.
std::string recipientLine(const engine::Recipient& r) {
  std::vector<std::string> parts{r.kind == "agency" ? "엔터 · " + joined(r.members, ", ") : std::string("개인")};
  for (const auto& note : r.autoNotes)
    if (!note.starts_with("소속 ")) parts.push_back(note);
  return "- " + r.name + " " + format::won(r.transferKrw) + " (" + joined(parts, ", ") + ")";
}

}  // namespace

// Lines are collected in order and joined at the end; the empty entries become the blank lines
// between sections. Needs a non-null in.result.
std::string summaryTextOf(const OverviewInputs& in) {
  const auto& r = *in.result;
  std::vector<std::string> lines{titleLine(in)};
  if (!in.excludedPerformers.empty())
    lines.push_back("뺀 출연자: " + joined(in.excludedPerformers, " · ") + " (후원 · 지급 모두 계산에 넣지 않음)");
  lines.push_back(figuresLine(in));
  // Collected before the heading is written, because the heading gives the number of rows that
  // pass the filter.
  std::vector<std::string> rows;
  // Unassigned rows and rows with nothing before or after tax are skipped. A row whose net pay is
  // zero but whose pre-tax pay is not stays visible.
  for (const auto& row : r.rows)
    if (!row.isUnassigned && (row.netPay != 0 || row.preTaxKrw != 0)) rows.push_back(rowLine(row));
  lines.push_back("");
  lines.push_back("[BJ별 실이체액 · " + countText(int64_t(rows.size())) + "명]");
  lines.insert(lines.end(), rows.begin(), rows.end());
  lines.push_back("");
  lines.push_back("[이체 " + countText(int64_t(r.recipients.size())) + "곳 · " + format::won(r.summary.netTransferTotal) + "]");
  for (const auto& rec : r.recipients) lines.push_back(recipientLine(rec));
  if (!in.checks.empty()) {
    std::vector<std::string> shown;
    // Seven checks give a heading of 7, five entries and a closing ellipsis; exactly five give no
    // ellipsis.
    for (size_t i = 0; i < std::min(in.checks.size(), kChecksInSummary); ++i) {
      const auto& c = in.checks[i];
      shown.push_back(c.type + " · " + (c.name.empty() ? std::string() : c.name + " ") + c.text);
    }
    lines.push_back("");
    lines.push_back("확인 필요 " + countText(int64_t(in.checks.size())) + "건: " + joined(shown, " / ") +
                    (in.checks.size() > kChecksInSummary ? " …" : ""));
  }
  return joined(lines, "\n");
}

}  // namespace tb::overview
