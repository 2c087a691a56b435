/*
 * Decides which recipients of a settlement go into a bank upload and writes the two-sheet Excel
 * workbook for it. The selection step sorts each recipient into a transfer line, a problem note or
 * a tally, and passes the result on as entries and sheet options. The sheet builder knows nothing
 * of settlements: it writes the entries to the upload sheet and the counts, totals and problems to
 * the check sheet. A transfer can appear in both, as a line to send and as a warning to read
 * first.
 */
#include "core/outputs/bank_transfer.h"

#include <algorithm>

#include "core/engine/accounts.h"
#include "core/format/korean.h"
#include "core/outputs/house_style.h"
#include "core/text/unicode.h"
#include "core/xlsx/sheet_names.h"

namespace tb::outputs {
namespace {

// Headers, widths and the column numbers used in buildTransferSheets share one order, so a change
// to one needs the same change in the others.
const char* const kTransferHeaders[] = {"은행",         "은행 코드",  "계좌번호", "예금주",
                                        "이체 금액",    "받는 분 통장 표시", "내 통장 표시", "받는 사람"};
constexpr double kTransferWidths[] = {16, 10, 24, 16, 16, 20, 16, 26};

std::string wonText(int64_t krw) { return format::count(double(krw)) + "원"; }

void labelled(xlsx::Worksheet& s, int row, const LabelledRow& r) {
  auto& l = s.setText(row, 1, r.label);
  s.restyle(l, [&](xlsx::Style& st) {
    st.font.bold = true;
    st.alignment.vertical = "top";
  });
  xlsx::Cell& v = r.isNumber ? s.setNumber(row, 2, r.value) : s.setText(row, 2, r.text);
  s.restyle(v, [&](xlsx::Style& st) {
    st.numFmt = r.numFmt;
    st.alignment = {"left", "top", true, 0};
  });
}

}  // namespace

// The cut counts code points, not bytes, so a Korean character is never split. The first 10 of "시즌
// 12 결승전 정산" end in a space, which is then dropped, leaving "시즌 12 결승전".
std::string memoText(const std::string& text, size_t n) {
  std::string cut = xlsx::firstCodePoints(text, n);
  while (!cut.empty() && cut.back() == ' ') cut.pop_back();
  return cut;
}

xlsx::Workbook buildTransferSheets(const std::vector<TransferEntry>& entries, const TransferSheetOptions& o) {
  std::string font = o.fontName.empty() ? kFontOther : o.fontName;
  xlsx::Workbook book = newWorkbook(font);
  {
    xlsx::Worksheet& s = book.addSheet("대량이체");
    for (int c = 1; c <= 8; ++c) {
      s.setColumnWidth(c, kTransferWidths[c - 1]);
      auto& h = s.setText(1, c, kTransferHeaders[c - 1]);
      s.restyle(h, [&](xlsx::Style& st) {
        st.font.bold = true;
        st.font.size = 10;
      });
    }
    std::string receiver = memoText(o.receiverMemo.empty() ? o.title : o.receiverMemo);
    int row = 2;
    for (const auto& e : entries) {
      // An account that does not parse, or has no digits, still gets its line with amount and
      // memos. Bank, code, number and holder stay blank, and the number cell is set to text so
      // that a number typed in later keeps its leading zeros.
      engine::ParsedAccount p = engine::parseAccount(text::jsTrim(e.account));
      std::string digits = engine::digitsOf(p.number);
      if (p.ok && !digits.empty()) {
        // A bank that is not found keeps the name as parsed and gets an empty code.
        const engine::Bank* b = engine::findBank(p.bank);
        s.setText(row, 1, b ? std::string(b->name) : p.bank);
        s.setText(row, 2, b ? std::string(b->code) : "");
        s.restyle(s.setText(row, 3, digits), [&](xlsx::Style& st) { st.numFmt = "@"; });  // leading zeros stay
        s.setText(row, 4, p.holder);
      } else {
        s.restyle(row, 3, [&](xlsx::Style& st) { st.numFmt = "@"; });
      }
      s.restyle(s.setNumber(row, 5, double(e.amount)), [&](xlsx::Style& st) { st.numFmt = "#,##0"; });
      s.setText(row, 6, receiver);
      // The sender memo set for the whole file wins, then the entry's own memo, then the
      // recipient's name; the choice is cut to 10 characters like the receiver memo.
      s.setText(row, 7, memoText(!o.senderMemo.empty() ? o.senderMemo : !e.memo.empty() ? e.memo : e.who));
      s.setText(row, 8, e.who);
      for (int c = 1; c <= 8; ++c) s.restyle(row, c, [](xlsx::Style& st) { st.font.size = 10; });
      ++row;
    }
  }
  {
    xlsx::Worksheet& s = book.addSheet("확인");
    s.setColumnWidth(1, 28);
    s.setColumnWidth(2, 80);
    int64_t total = 0;
    for (const auto& e : entries) total += e.amount;
    int row = 1;
    labelled(s, row++, {"제목", o.title});
    if (o.count) labelled(s, row++, *o.count);
    labelled(s, row++, {"대량이체에 담긴 줄", "", double(entries.size()), true, "0\"줄\""});
    labelled(s, row++, {"이체 합계", "", double(total), true, "#,##0\"원\""});
    for (const auto& x : o.extra) labelled(s, row++, x);
    // Exactly 200 lines give no warning; 201 do. The sheet is not split, only the advice is added.
    if (entries.size() > kRowsPerUploadWarning) {
      labelled(s, row++,
               {"한 번에 올리는 줄 수",
                std::to_string(entries.size()) +
                    "줄이에요. 은행에 따라 한 번에 받는 줄 수가 달라요(예: 신한 건별 지급 200건, KB 국민 대량이체 5,000건). "
                    "넘으면 나눠 올려 주세요."});
    }
    ++row;
    s.restyle(s.setText(row, 1, "확인이 필요한 분"), [&](xlsx::Style& st) { st.font.bold = true; });
    s.restyle(s.setText(row, 2, "내용"), [&](xlsx::Style& st) { st.font.bold = true; });
    ++row;
    if (o.problems.empty()) {
      labelled(s, row, {"없음", "확인할 내용이 없어요. 그대로 은행에 올려도 돼요."});
      s.restyle(row, 1, [&](xlsx::Style& st) { st.font.bold = false; });
    }
    for (const auto& p : o.problems) {
      labelled(s, row, {p.who, p.what});
      s.restyle(row, 1, [&](xlsx::Style& st) { st.font.bold = false; });
      ++row;
    }
  }
  for (auto& s : book.sheets) finishSheet(s, font);
  return book;
}

// The tests run in a fixed order and the first match settles the outcome: not requested, negative,
// zero, on hold, already paid in full. Whoever passes them gets a transfer line, even with open
// account problems, which are only listed as warnings.
xlsx::Workbook buildBulkTransferWorkbook(const engine::SettlementResult& result, const BankWorkbookOptions& o) {
  std::vector<TransferEntry> entries;
  TransferSheetOptions so;
  so.title = o.title;
  so.receiverMemo = o.receiverMemo.empty() ? memoText(o.title) : o.receiverMemo;
  so.senderMemo = o.senderMemo;
  so.fontName = o.fontName;
  int64_t zeroCount = 0, heldCount = 0, heldWon = 0, paidCount = 0, paidWon = 0, listed = 0;
  for (const auto& r : result.recipients) {
    // The same key is looked up in the re-transfer list and in the hold, account change and paid
    // marks, so those must be built with recipientKey too.
    std::string key = engine::recipientKey(r.kind, r.name);
    if (o.only && std::find(o.only->begin(), o.only->end(), key) == o.only->end()) continue;
    ++listed;
    std::string who = r.kind == "agency" ? r.name + " (소속 " + std::to_string(r.members.size()) + "명)" : r.name;
    int64_t amount = r.transferKrw;
    if (amount < 0) {
      so.problems.push_back({who, "회수 필요: " + wonText(-amount) + "을 돌려받아야 해요 (이체 목록에서 뺐어요)"});
      continue;
    }
    if (amount == 0) {
      ++zeroCount;
      continue;
    }
    if (const HoldNote* h = o.marks.holds.find(key)) {
      so.problems.push_back({who, "지급 보류(" + h->reason + ") · " + wonText(amount) + ". 이 파일에서 뺐어요"});
      ++heldCount;
      heldWon += amount;
      continue;
    }
    // Problems are gathered locally first, because a recipient may still turn out to be already
    // paid. The early exit then discards them, and the check sheet does not ask about an account
    // that is not in the file.
    std::vector<std::string> problems;
    if (text::jsTrim(r.account).empty()) problems.push_back("계좌 미입력");
    for (const auto& c : result.checks)
      if (c.type == "계좌확인" && c.name == r.name) problems.push_back(c.note);
    if (const AccountChange* ch = o.marks.accountChanges.find(key)) {
      problems.push_back(ch->returned ? "돌아온 이체(" + ch->on + ") 뒤 고친 계좌예요(예전 " + ch->was +
                                            "). 맞는지 확인하고 보내세요"
                                      : "지난 이체(" + ch->on + ") 때 계좌 " + ch->was +
                                            " 와 달라요. 바뀐 계좌가 맞는지 확인하고 보내세요");
    }
    // A re-transfer skips the paid marks; otherwise a recipient marked as paid the same amount
    // would be dropped from the very file meant to send it again.
    if (!o.only) {
      if (const AlreadyPaid* paid = o.marks.alreadyPaid.find(key)) {
        // Only an unchanged amount counts as done. If 500,000 was sent and 550,000 is now due, the
        // line carries the full 550,000 with a warning, not the difference of 50,000.
        if (paid->was == amount) {
          so.problems.push_back({who, "이미 보냄(" + paid->on + ", " + wonText(paid->was) +
                                          "). 이 파일에서 뺐어요. 다시 보내려면 이체 완료 표시를 풀어 주세요"});
          ++paidCount;
          paidWon += amount;
          continue;
        }
        problems.push_back("이미 보냄(" + paid->on + ", " + wonText(paid->was) + ") 뒤 금액이 " + wonText(amount) +
                           "으로 바뀌었어요. 이 파일은 전액이라 차액만 보낼지 확인하세요");
      }
    }
    for (auto& p : problems) so.problems.push_back({who, std::move(p)});
    // The memo is the bare name, without the member count that the display name of an agency
    // carries.
    entries.push_back({who, r.account, amount, r.name});
  }
  // A re-transfer reports the number of keys requested; a normal run reports the recipients looked
  // at, including those left out later. With 10 listed, 1 negative, 2 zero, 1 held and 1 already
  // paid, 5 lines remain.
  if (o.only) {
    so.count = LabelledRow{"다시 보낼 곳 (돌아온 이체)", "", double(o.only->size()), true, "0\"명\""};
  } else {
    so.count = LabelledRow{"이체 목록 전체", "", double(listed), true, "0\"명\""};
  }
  if (zeroCount) so.extra.push_back({"이체할 돈이 0원인 분", "", double(zeroCount), true, "0\"명 (목록에서 뺐어요)\""});
  if (heldCount)
    so.extra.push_back({"지급 보류 (이 파일에서 뺌)", std::to_string(heldCount) + "곳 · " + wonText(heldWon)});
  if (paidCount)
    so.extra.push_back({"이미 보낸 곳 (이 파일에서 뺌)", std::to_string(paidCount) + "곳 · " + wonText(paidWon)});
  return buildTransferSheets(entries, so);
}

}  // namespace tb::outputs
