/*
 * Builds the preview of a pasted account list. The text is parsed against the places that can be
 * paid in this settlement, each line becomes an item with its match and status, and the totals set
 * the summary and the apply button. Nothing is stored here: the result carries an
 * "applyAccountPaste" edit with the raw text, and applyEdit parses it again when it runs.
 */
#include "core/session/account_paste_sheet.h"

#include "core/engine/account_paste.h"

namespace tb::session {
namespace {

using engine::PasteStatus;

// Sets the order of the summary. Its length also sizes the counts array, which is indexed by
// status value, so a new status must be added here as well.
constexpr PasteStatus kSummaryOrder[] = {PasteStatus::fresh,    PasteStatus::changed,    PasteStatus::same,
                                         PasteStatus::notFound, PasteStatus::unreadable, PasteStatus::ambiguous};

// Only the three statuses that need explaining get a note; for the others the empty string makes
// the caller leave the key out.
std::string lineNote(const engine::PasteLine& l) {
  const std::string at = " (" + std::to_string(l.line) + "째 줄)";
  switch (l.status) {
    case PasteStatus::notFound: return "이 시즌 BJ · 엔터에 이 이름이 없어요" + at;
    case PasteStatus::unreadable: return "은행 · 계좌번호를 읽지 못했어요" + at;
    case PasteStatus::ambiguous: return "같은 이름의 엔터와 BJ가 있어 어느 쪽인지 몰라 넣지 않아요" + at;
    default: return "";
  }
}

}  // namespace

Json accountPasteSheet(const engine::PayoutState& state, const engine::SettlementResult& result, const std::string& text) {
  const auto targets = engine::pasteTargets(state, result);
  // The lines refer to targets by index, so they must be read together with this same list.
  const auto lines = engine::readAccountPaste(text, targets, state.aliases);
  Json list = Json::array();
  int64_t counts[std::size(kSummaryOrder)] = {};
  for (const auto& l : lines) {
    ++counts[static_cast<size_t>(l.status)];
    Json item{{"line", l.line},
              {"name", l.name},
              {"status", engine::statusId(l.status)},
              {"statusLabel", engine::statusLabel(l.status)},
              {"account", l.account},
              {"warnings", l.warnings}};
    // Lines without a match carry no target keys.
    if (l.target) {
      const auto& t = targets[*l.target];
      item["target"] = t.name;
      item["targetKind"] = t.kind;
      // The arrow appears only when the matched name differs from the pasted one, so the operator
      // sees where the account would go.
      if (t.name != l.name) item["title"] = l.name + " → " + t.name;
      if (t.kind == "agency") item["badge"] = "엔터";
      // The present account is shown only when the line would replace one.
      if (l.status == PasteStatus::changed && !t.account.empty()) item["current"] = "지금: " + t.account;
    }
    if (!l.bizNo.empty()) item["bizNo"] = "사업자번호 " + l.bizNo;
    if (auto note = lineNote(l); !note.empty()) item["note"] = note;
    list.push_back(std::move(item));
  }
  std::string summary;
  for (auto status : kSummaryOrder) {
    const int64_t n = counts[static_cast<size_t>(status)];
    // Statuses with no lines are skipped, so two fresh lines and one unreadable give two entries.
    if (n > 0) summary += (summary.empty() ? "" : " · ") + std::string(engine::statusLabel(status)) + " " + std::to_string(n);
  }
  // One count drives the button label, its disabled state and the done text, so they cannot
  // disagree.
  const size_t applicable = engine::linesToApply(lines).size();
  return Json{{"title", "계좌 한 번에 넣기"},
              {"hint", "엑셀에서 이름 · 은행 · 계좌번호 · 예금주(사업자번호는 있으면) 칸을 골라 복사해 붙여넣어요. 첫 줄이 제목이면 칸 뜻을 알아서 "
                       "맞추고, 「국민은행 123-456 예금주」처럼 한 칸에 적혀 있어도 돼요."},
              {"placeholder", "이름\t은행\t계좌번호\t예금주\t사업자번호\n하랑\t국민은행\t123456-01-234567\t하랑\t\n달엔터\t신한은행\t110-123-456789\t(주)달엔터\t123-45-67890"},
              {"lines", std::move(list)},
              {"summary", summary},
              {"applyCount", applicable},
              {"applyLabel", applicable > 0 ? std::to_string(applicable) + "곳 넣기" : "넣을 줄이 없어요"},
              {"applyDisabled", applicable == 0},
              {"appliedText", std::to_string(applicable) + "곳에 넣었어요. 이체 목록에서 확인해 주세요."},
              {"applyEdit", Json{{"op", "applyAccountPaste"}, {"text", text}}}};
}

}  // namespace tb::session
