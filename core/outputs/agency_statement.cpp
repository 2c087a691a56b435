/*
 * Turns a computed settlement into one agency's Excel workbook. The builder first finds the
 * agency's recipient record and the payout rows paid through it, then writes one sheet from top to
 * bottom: agency details, a table of BJ payouts, the transfer calculation, a signature block and
 * notes. A running row number ties the sections together, because optional lines shift what
 * follows; later formulas therefore use row numbers saved when the earlier tables were written.
 * Formula cells are written together with a computed value. If round data is given, a second sheet
 * breaks the payouts down by round.
 */
#include "core/outputs/agency_statement.h"

#include <algorithm>

#include "core/engine/compute.h"
#include "core/format/korean.h"
#include "core/outputs/house_style.h"
#include "core/outputs/round_figures.h"
#include "core/text/unicode.h"
#include "core/xlsx/cell_ref.h"

namespace tb::outputs {
namespace {

using engine::pctOf;

std::string wonMoney(int64_t v) { return format::count(double(v)) + "원"; }

// The separator goes in only once the output has text, so empty parts at the start leave no stray
// separator.
std::string joined(const std::vector<std::string>& parts, const std::string& sep) {
  std::string out;
  for (const auto& p : parts) {
    if (!out.empty()) out += sep;
    out += p;
  }
  return out;
}

// The length test has to come first: the sizes are unsigned, so subtracting a longer tail from a
// shorter string would wrap around.
bool endsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}


// "회차별": each member's rounds and its season total, for members whose
// breakdown has rounds.
void addRoundsSheet(xlsx::Workbook& book, const engine::Recipient& rc,
                    const std::vector<const engine::PayoutRow*>& members, const AgencyStatementOptions& o,
                    const std::string& font) {
  // Holds pointers into the settlement rows and the round data, so both must outlive this call.
  // Members with no breakdown, or with one that has no rounds, are dropped here, and if nobody is
  // left the sheet is not created at all.
  std::vector<std::pair<const engine::PayoutRow*, const engine::BjRounds*>> withRounds;
  if (o.rounds)
    for (const auto* m : members)
      if (const engine::BjRounds* br = o.rounds->find(m->name); br && !br->rounds.empty()) withRounds.push_back({m, br});
  if (withRounds.empty()) return;
  // Builds the union of the source labels in the members' season totals, in order of first
  // appearance. With A, B for one member and B, C for the next, the columns become A, B, C. The
  // same list drives the headers and writeRoundFigures, which keeps the figures under their
  // headings.
  std::vector<std::string> labels;
  for (const auto& [m, br] : withRounds)
    for (const auto& src : br->total.sources)
      if (std::find(labels.begin(), labels.end(), src.label) == labels.end()) labels.push_back(src.label);
  std::vector<std::string> headers = {"BJ", "회차"};
  for (const auto& l : labels) headers.push_back(l + " (원)");
  for (const char* h : {"지급 기준 금액 (원)", "지급률 (%)", "정산분 (원)"}) headers.push_back(h);
  int cols = int(headers.size());

  xlsx::Worksheet& s = book.addSheet("회차별");
  // Source and figure columns grow with the header text, between 14 and 24. The 12 characters of
  // "지급 기준 금액 (원)" give 20.4, while the 7 of "정산분 (원)" give 11.9 and are raised to 14.
  for (int c = 1; c <= cols; ++c)
    s.setColumnWidth(c, c <= 2 ? 12
                               : std::max(14.0, std::min(24.0, double(text::codePointCount(headers[size_t(c - 1)])) * 1.7)));
  titleBlock(s, cols, rc.name + " 회차별 정산", "회차별 정산 내역", rc.name + " · " + o.title);
  constexpr int kHeaderRow = 5;
  for (int c = 1; c <= cols; ++c) s.setText(kHeaderRow, c, headers[size_t(c - 1)]);
  styleHeaderRow(s, kHeaderRow, 1, cols);
  // Round lines and the season line share this writer, so both place their figures from column 3
  // on with the same labels.
  auto writeEntry = [&](int row, const std::string& bj, const std::string& round, const engine::RoundEntry& e) {
    s.restyle(s.setText(row, 1, bj), [&](xlsx::Style& st) { st.alignment.horizontal = "left"; });
    s.restyle(s.setText(row, 2, round), [&](xlsx::Style& st) { st.alignment.horizontal = "center"; });
    writeRoundFigures(s, row, 3, labels, e);
  };
  int row = kHeaderRow + 1;
  for (const auto& [m, br] : withRounds) {
    for (const auto& e : br->rounds) {
      writeEntry(row, m->name, e.round, e);
      styleDataRow(s, row, 1, cols);
      ++row;
    }
    // The season line takes its own computed entry instead of adding up the round lines above,
    // which are rounded separately and may differ by a few won.
    writeEntry(row, m->name, "합계", br->total);
    styleTotalRow(s, row, 1, cols);
    ++row;
  }
  outline(s, kHeaderRow, 1, row - 1, cols);
  notesBlock(s, row + 1, cols,
             {"합계 줄은 시즌 전체를 한 번에 계산한 실제 지급 금액이에요. 회차 줄은 회차마다 반올림해서 더하면 몇 원 다를 수 "
              "있어요. MC비 · 지원금 · 공제는 시즌 단위라 「엔터 정산서」 시트에 있어요."},
             std::max(60, cols * 12));
  s.frozenRows = kHeaderRow;
  // Five columns are fixed, so the page turns to landscape from the fourth source label on.
  housePage(s, {.landscape = cols > 8});
  finishSheet(s, font);
}

}  // namespace

// Only a trimmed, lower-cased copy is compared with the endings; the title keeps the name as it
// was passed in. "Blue ENT" becomes "Blue ENT 정산서", and "블루" becomes "블루 엔터 정산서".
std::string agencyDocumentTitle(const std::string& name) {
  std::string t = text::jsLower(text::jsTrim(name));
  for (const char* tail : {"엔터", "엔터테인먼트", "ent", "ent.", "entertainment"})
    if (endsWith(t, tail)) return name + " 정산서";
  return name + " 엔터 정산서";
}

Result<xlsx::Workbook> buildAgencyWorkbook(const engine::SettlementResult& result, const std::string& agency,
                                           const AgencyStatementOptions& o) {
  const engine::Recipient* rc = nullptr;
  for (const auto& r : result.recipients)
    if (r.kind == "agency" && r.name == agency) rc = &r;
  // A row must both belong to the agency's member list and name the agency as payee. A listed
  // member who is paid elsewhere stays out, since that money is not part of this transfer.
  std::vector<const engine::PayoutRow*> members;
  if (rc)
    for (const auto& row : result.rows)
      if (std::find(rc->members.begin(), rc->members.end(), row.name) != rc->members.end() && row.payee == rc->name)
        members.push_back(&row);
  // The code below relies on this exit: it dereferences rc freely, and with at least one member
  // the SUM ranges of the total row are never empty.
  if (!rc || members.empty())
    return fail("「" + agency + "」은(는) 이체 목록에 있는 엔터가 아니에요. 시즌 설정에 엔터로 등록했는지, 소속 BJ 가 있는지 확인해 주세요.");

  std::string font = o.fontName.empty() ? kFontOther : o.fontName;
  xlsx::Workbook book = newWorkbook(font);
  xlsx::Worksheet& s = book.addSheet("엔터 정산서");
  s.tabColor = color::kMoneyInk;
  s.defaultRowHeight = 20;
  bool anyMc = std::any_of(members.begin(), members.end(), [](auto* m) { return m->mcFeeKrw != 0; });
  struct Col {
    std::string header;
    double width;
  };
  std::vector<Col> cols = {{"BJ", 22}, {"총 후원 (원)", 20}, {"지급 기준 금액 (원)", 34}, {"지급률 (%)", 10}, {"정산분 (원)", 15}};
  if (anyMc) cols.push_back({"MC비 (원)", 13});
  cols.push_back({"지원금 (원)", 13});
  cols.push_back({"공제 (원)", 13});
  cols.push_back({"세전 지급 (원)", 16});
  int n = int(cols.size());
  for (int c = 1; c <= n; ++c) s.setColumnWidth(c, cols[size_t(c - 1)].width);
  std::string tag = agencyDocumentTitle(rc->name);
  if (!o.docNo.empty()) tag += " · 문서번호 " + o.docNo;
  titleBlock(s, n, tag, "엔터정산서", o.title);
  s.setRowHeight(4, 6);

  int row = 5;
  sectionHeading(s, row++, n, "① 받는 곳(엔터) 정보");
  int infoTop = row;
  std::vector<std::pair<std::string, std::string>> info = {{"엔터", rc->name},
                                                           {"시즌", o.title},
                                                           {"세금 방식", rc->taxModeLabel},
                                                           {"계좌", rc->account.empty() ? "(미입력)" : rc->account},
                                                           {"사업자번호", rc->bizNo.empty() ? "(미입력)" : rc->bizNo}};
  if (rc->note && !rc->note->empty()) info.push_back({"비고", *rc->note});
  if (!rc->autoNotes.empty()) info.push_back({"자동 메모", joined(rc->autoNotes, " · ")});
  for (const auto& [label, value] : info) {
    auto& l = s.setText(row, 1, label);
    s.restyle(l, [&](xlsx::Style& st) {
      st.font.bold = true;
      st.fill = color::kHeader;
      st.alignment = {"center", "center", false, 0};
    });
    s.restyle(s.setText(row, 2, value), [&](xlsx::Style& st) { st.alignment = {"left", "center", true, 1}; });
    s.merge(row, 2, row, n);
    s.setRowHeight(row, 21);
    ++row;
  }
  thinGrid(s, infoTop, 1, row - 1, n);
  outline(s, infoTop, 1, row - 1, n);

  ++row;
  sectionHeading(s, row++, n, "② 소속 BJ 지급 내역");
  int headerRow = row;
  for (int c = 1; c <= n; ++c) s.setText(row, c, cols[size_t(c - 1)].header);
  styleHeaderRow(s, row, 1, n);
  ++row;
  int first = row;
  // These numbers must follow the order in which cols was filled above. With an MC fee column,
  // support, deduction and pre-tax are columns 7, 8 and 9; without it they are 6, 7 and 8. An
  // mcCol of 0 means there is no such column. Adding or moving a column means changing both
  // places.
  int shareCol = 5, mcCol = anyMc ? 6 : 0, supCol = anyMc ? 7 : 6, dedCol = supCol + 1, preCol = dedCol + 1;
  for (const auto* m : members) {
    s.restyle(s.setText(row, 1, m->name), [&](xlsx::Style& st) { st.alignment.horizontal = "left"; });
    moneyCell(s, row, 2, double(m->grossKrw));
    moneyCell(s, row, 3, double(m->baseKrw));
    moneyCell(s, row, 4, pctOf(m->rateBp) / 100, numfmt::kRate);
    moneyCell(s, row, shareCol, double(m->shareKrw));
    if (mcCol) moneyCell(s, row, mcCol, double(m->mcFeeKrw));
    moneyCell(s, row, supCol, double(m->supportTotal));
    // Deductions are stored as positive amounts and written negative, so the pre-tax formula can
    // simply add across. A share of 100,000 with support of 20,000 and a deduction of 5,000 gives
    // 100,000 + 20,000 − 5,000 = 115,000.
    moneyCell(s, row, dedCol, -double(m->deductionTotal));
    std::string f = xlsx::cellRef(row, shareCol) + (mcCol ? "+" + xlsx::cellRef(row, mcCol) : "") + "+" +
                    xlsx::cellRef(row, supCol) + "+" + xlsx::cellRef(row, dedCol);
    auto& pre = s.setFormula(row, preCol, f, double(m->preTaxKrw));
    s.restyle(pre, [&](xlsx::Style& st) {
      st.numFmt = numfmt::kMoney;
      st.alignment.horizontal = "right";
    });
    styleDataRow(s, row, 1, n);
    ++row;
  }
  int last = row - 1;
  s.restyle(s.setText(row, 1, "합계"), [&](xlsx::Style& st) { st.alignment.horizontal = "center"; });
  // The rate in column 4 is skipped because a sum of percentages means nothing. For the other
  // columns the value stored with the SUM formula is added up from the cells already written, so
  // the member rows must be complete before this loop runs.
  for (int c = 2; c <= n; ++c) {
    if (c == 4) continue;
    double v = 0;
    for (int r = first; r <= last; ++r) v += s.find(r, c)->number;
    auto& t = s.setFormula(row, c, "SUM(" + xlsx::cellRef(first, c) + ":" + xlsx::cellRef(last, c) + ")", v);
    s.restyle(t, [&](xlsx::Style& st) {
      st.numFmt = numfmt::kMoney;
      st.alignment.horizontal = "right";
    });
  }
  int totalRow = row;
  styleTotalRow(s, row, 1, n);
  outline(s, headerRow, 1, row, n);

  row += 2;
  sectionHeading(s, row++, n, "③ 이체 금액");
  int tableTop = row;
  bool mergeNote = n > 3;
  s.setText(row, 1, "구분");
  s.setText(row, 2, "금액 (원)");
  s.setText(row, 3, "비고");
  if (mergeNote) s.merge(row, 3, row, n);
  styleHeaderRow(s, row, 1, n);
  ++row;
  // The members' own tax is added up here so the tax note below can split the agency's tax into a
  // member part and a fee part.
  int64_t memberVat = 0, memberWh = 0;
  std::vector<std::string> names;
  for (const auto* m : members) {
    memberVat += m->vatKrw;
    memberWh += m->incomeTax + m->localTax;
    names.push_back(m->name);
  }
  std::string feeFormula = engine::agencyFeeFormulaText(*rc, [](int64_t v) { return format::count(double(v)) + "원"; });
  std::string feeNote = "소속 BJ 지급 기준 금액 " + feeFormula + " (회사 부담)";
  if (rc->agencyFeeP2pKrw > 0) feeNote += " · P2P 사이트 후원 " + wonMoney(rc->agencyFeeP2pKrw) + "은 엔터피 없음";
  struct Out {
    std::string label;
    int64_t value;
    std::string note;
    bool plain;
    bool hero;
  };
  // Values carry their sign, because the last line is a plain SUM over the lines before it. The
  // pre-tax line must stay first: the loop below links index 0 to the total row of the member
  // table.
  std::vector<Out> lines = {{"소속 BJ 세전 합계", rc->preTaxKrw, joined(names, ", ") + " 세전 지급 합", false, false},
                            {"엔터피 (" + engine::agencyFeeRateText(*rc) + ")", rc->agencyFeeKrw, feeNote, true, false}};
  if (rc->taxMode == "vat10") {
    // The fee's VAT is what remains after the members' VAT, so the two parts in the note add up to
    // the amount shown. With 110,001 in total and 100,001 for members, the fee part is 10,000.
    lines.push_back({"부가세 (10%)", rc->vatKrw,
                     "소속 BJ 부가세 " + wonMoney(memberVat) + " + 엔터피 부가세 " + wonMoney(rc->vatKrw - memberVat) +
                         " (BJ마다 반올림)",
                     true, false});
  } else if (rc->taxMode == "withholding33") {
    // Withholding goes in as a negative amount. For 1,000,000 pre-tax, a fee of 100,000 and 36,300
    // withheld, the closing SUM gives 1,063,700.
    lines.push_back({"원천징수 (3.3%)", -rc->withholdingKrw,
                     "소속 BJ 원천징수 " + wonMoney(memberWh) + " + 엔터피 원천징수 " +
                         wonMoney(rc->withholdingKrw - memberWh),
                     true, false});
  } else {
    lines.push_back({"세금", 0, "원천징수·부가세 없음", true, false});
  }
  lines.push_back({"실이체액", rc->transferKrw,
                   rc->transferKrw < 0 ? "공제가 더 큼. 회수 필요" : "세전 합계 + 엔터피 + 부가세 − 원천징수", false, true});
  int firstLine = row;
  for (size_t i = 0; i < lines.size(); ++i, ++row) {
    const Out& l = lines[i];
    auto& label = s.setText(row, 1, l.label);
    s.restyle(label, [&](xlsx::Style& st) {
      st.font.bold = true;
      st.fill = color::kHeader;
      st.alignment = {"center", "center", true, 0};
      if (l.hero) st.font.size = 11;
    });
    // The first amount points at the pre-tax total of the member table, and the transfer amount
    // sums the lines from firstLine to the one just above it. Fee and tax are plain numbers. The
    // two formulas also store the settlement's own figures, so those should agree with what the
    // formulas yield.
    xlsx::Cell* v;
    if (i == 0) {
      v = &s.setFormula(row, 2, xlsx::cellRef(totalRow, preCol), double(l.value));
    } else if (l.hero) {
      v = &s.setFormula(row, 2, "SUM(" + xlsx::cellRef(firstLine, 2) + ":" + xlsx::cellRef(row - 1, 2) + ")",
                        double(l.value));
    } else {
      v = &s.setNumber(row, 2, double(l.value));
    }
    s.restyle(*v, [&](xlsx::Style& st) {
      st.numFmt = numfmt::kMoney;
      st.alignment = {"right", "center", false, 0};
      st.font.bold = !l.plain;
      if (l.hero) st.font.size = 14;
    });
    auto& note = s.setText(row, 3, l.note);
    s.restyle(note, [&](xlsx::Style& st) {
      st.font.size = 9;
      st.font.color = color::kMuted;
      st.alignment = {"left", "center", true, 1};
    });
    if (mergeNote) s.merge(row, 3, row, n);
    s.setRowHeight(row, l.hero ? 32 : 22);
    // The fill and the double rule are applied to each column, so they run across the full width,
    // including the merged note.
    if (l.hero)
      for (int c = 1; c <= n; ++c) {
        s.restyle(row, c, [](xlsx::Style& st) {
          st.fill = color::kHeader;
          st.border.top = {"double", color::kOutline};
        });
      }
  }
  thinGrid(s, tableTop, 1, row - 1, n);
  outline(s, tableTop, 1, row - 1, n);

  // The returned row positions both the signature image and the notes that follow, so this block
  // has to be written before them.
  int signer = statementBlock(s, row + 2, n, "위와 같이 정산 내역을 확인합니다.", o.madeOn,
                              {{"지급자", ""}, {"받는 곳", rc->name}});
  placeSignature(s, signer, n, o.signaturePng);
  row = signer + 4;
  sectionHeading(s, row, n, "작성 안내");
  notesBlock(s, row + 1, n,
             {"엔터피는 소속 BJ 지급 기준 금액 × 엔터피 % 로, 회사가 따로 부담해요. 소속 BJ 몫에서 떼지 않아요.",
              "소속 BJ 몫은 엔터로 모아서 한 번에 이체해요. 금액이 음수(−)이면 빼는 금액이에요."},
             110);
  housePage(s, {.landscape = n > 8, .printTitleRow = headerRow});
  finishSheet(s, font);
  // Added once the statement is finished, which keeps the round sheet second in the workbook.
  addRoundsSheet(book, *rc, members, o, font);
  return book;
}

}  // namespace tb::outputs
