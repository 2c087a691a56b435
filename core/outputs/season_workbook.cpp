/*
 * Turns a finished settlement result into a workbook: final totals with profit and loss, the
 * transfer list, a withholding sheet when a report was supplied, and the checks.
 * buildSeasonPayoutWorkbook creates the book, hands each new sheet to its own fill function and
 * runs finishSheet over the sheets once they are filled. The fill functions share no state; each
 * moves a local row cursor down its sheet and places later blocks relative to where the cursor
 * stopped. Settled amounts come from the engine, and this code decides their sign, place and
 * format. Formula cells also receive their value as a number.
 */
#include "core/outputs/season_workbook.h"

#include <algorithm>
#include <cmath>

#include "core/format/korean.h"
#include "core/outputs/house_style.h"
#include "core/text/unicode.h"
#include "core/xlsx/cell_ref.h"

namespace tb::outputs {
namespace {

using engine::pctOf;

// Has to match both the last entry of Col (cAuto is 19) and the length of kFinalHeaders, because
// loops from 1 to kCols read kFinalHeaders[c - 1].
constexpr int kCols = 19;
// The title block, the thin spacer in row 4 and the basis note in row 5 sit above this row, so
// data begins at row 8. The frozen pane, the repeated print title and the table outline use the
// same number.
constexpr int kHeaderRow = 7;

// Columns count from 1, so cShare is G, cPreTax is K and cNet is P. The formulas in fillFinal
// spell these letters out as text, so inserting or moving an entry means changing those strings as
// well.
enum Col {
  cBj = 1, cAgency, cBasis, cQty, cBase, cRate, cShare, cMc, cSupport, cDeduction, cPreTax, cAgencyFee, cTaxMode,
  cVat, cWithholding, cNet, cCompany, cNote, cAuto
};

struct Header {
  const char* text;
  double width;
};
// Listed in the order of Col, one position lower because the array starts at 0 and the columns at
// 1.
constexpr Header kFinalHeaders[kCols] = {
    {"BJ", 14},           {"소속", 12},         {"기준", 9},          {"수량", 11},
    {"지급 기준 금액 (원)", 17}, {"지급률 (%)", 9}, {"정산분 (원)", 15},  {"MC비 (원)", 13},
    {"지원금 (원)", 13},  {"공제 (원)", 13},    {"세전 지급 (원)", 16}, {"엔터피 (원)", 13},
    {"세금 방식", 14},    {"부가세 (원)", 13},  {"원천징수 (원)", 13}, {"실이체액 (원)", 16},
    {"회사 몫 (원)", 15}, {"비고", 20},         {"자동 메모", 36}};

// The separator depends on the text gathered so far, not on the position, so empty leading parts
// leave no stray separator: {"", "a"} gives "a". An empty list gives "".
std::string joined(const std::vector<std::string>& parts, const std::string& sep) {
  std::string out;
  for (const auto& p : parts) {
    if (!out.empty()) out += sep;
    out += p;
  }
  return out;
}

std::string wonText(int64_t krw) { return format::count(double(krw)); }

// Estimates the lines a wrapped cell takes by counting each code point as two units of column
// width. At width 20 a line holds 10, so 25 code points need ceil(2.5) = 3 lines. Empty text
// counts as one line, and the floor of 1.0 prevents a division by zero for very narrow columns.
int linesNeeded(const std::string& text, double width) {
  if (text.empty()) return 1;
  double perLine = std::max(1.0, std::floor(width / 2));
  return int(std::ceil(double(text::codePointCount(text)) / perLine));
}

// Gives a parenthesised fragment with its own leading space, so callers append it straight after
// the overall percentage. Without groups it is empty and the sentence around it still reads
// correctly.
std::string codeGroupsText(const engine::Summary& s) {
  if (s.codeGroups.empty()) return "";
  std::vector<std::string> parts;
  for (const auto& g : s.codeGroups)
    parts.push_back(format::percent(pctOf(g.bp)) + " " + joined(g.names, " · ") + " " + wonText(g.receiptKrw) + "원");
  return " (그중 " + joined(parts, " / ") + ")";
}

// " · 일반 후원으로 정한 사이트: …", " · P2P 로 정한 사이트: …" (known or ruled
// sites) and " · 확인 안 한 사이트(P2P 로 셈): …", each only when it has sites.
std::string p2pSiteLists(const engine::P2pSummary& p2p) {
  // Each site lands in exactly one list. Being non-P2P is tested first; of the remaining sites,
  // those of unknown kind without a ruling are listed apart, since they are counted as P2P on
  // assumption.
  std::vector<std::string> normal, p2pSites, unconfirmed;
  for (const auto& site : p2p.sites) {
    const std::string& label = site.label.empty() ? site.site : site.label;
    if (!site.p2p)
      normal.push_back(label);
    else if (site.kind == "unknown" && !site.ruled)
      unconfirmed.push_back(label);
    else
      p2pSites.push_back(label);
  }
  std::string out;
  if (!normal.empty()) out += " · 일반 후원으로 정한 사이트: " + joined(normal, ", ");
  if (!p2pSites.empty()) out += " · P2P 로 정한 사이트: " + joined(p2pSites, ", ");
  if (!unconfirmed.empty()) out += " · 확인 안 한 사이트(P2P 로 셈): " + joined(unconfirmed, ", ");
  return out;
}

// Replaces all three alignment settings at once, so a second call without wrap turns wrapping off
// again. It returns the same cell, which lets calls nest around setText and restyle.
xlsx::Cell& setAlign(xlsx::Worksheet& s, xlsx::Cell& c, const char* h, bool wrap = false) {
  s.restyle(c, [&](xlsx::Style& st) {
    st.alignment.horizontal = h;
    st.alignment.vertical = "center";
    st.alignment.wrap = wrap;
  });
  return c;
}

// Writes the final-totals sheet; returns nothing.
void fillFinal(xlsx::Worksheet& s, const engine::SettlementResult& r, const SeasonOptions& o) {
  const auto& sum = r.summary;
  s.tabColor = color::kBrand;
  for (int c = 1; c <= kCols; ++c) s.setColumnWidth(c, kFinalHeaders[c - 1].width);
  titleBlock(s, kCols, o.title + " 최종 정산 집계", "시즌 최종 집계표", o.title);
  s.setRowHeight(4, 6);
  double unit = r.config.unitKrw;
  // Any basis other than "net" is described as the gross donation amount.
  std::string basisText = r.config.shareBasis == "net" ? "수수료 뺀 금액" : "총 후원액";
  auto& note = s.setText(5, 1,
                         "※ 기준: 1단위 " + format::count(unit) + "원 · 지급률은 " + basisText + "에 곱함 · 환전율 (코드) " +
                             format::percent(pctOf(sum.companyNetBp)) + codeGroupsText(sum) +
                             " · 세금 방식은 받는 곳마다 · 엔터피 줄 = 소속 BJ 지급 기준 금액 × 엔터피 % · 회사 몫 = 그 BJ 후원 "
                             "회사 수령 − 세전 지급 − 엔터피 · 기울임 지급률 = 아직 정하지 않아 0%로 계산");
  s.restyle(note, [&](xlsx::Style& st) {
    st.font.size = 9;
    st.alignment.wrap = true;
    st.alignment.vertical = "center";
  });
  s.merge(5, 1, 5, kCols);
  s.setRowHeight(5, 28);
  for (int c = 1; c <= kCols; ++c) s.setText(kHeaderRow, c, kFinalHeaders[c - 1].text);
  styleHeaderRow(s, kHeaderRow, 1, kCols, 32);

  int row = kHeaderRow + 1;
  // Captures row by reference, so the same helper writes to whichever row the cursor is on, in the
  // BJ loop and in the agency fee loop after it.
  auto money = [&](int col, int64_t v) { moneyCell(s, row, col, double(v)); };
  for (const auto& p : r.rows) {
    // A basis of "none" marks a fixed payment: no rate applies, so the base and rate cells get a
    // dash instead of a number.
    bool fixed = p.basis == "none";
    auto& name = s.setText(row, cBj, p.name + (p.isRepresentative ? " ★" : ""));
    setAlign(s, name, "left");
    // The payee's name wins when the money goes to the agency. Otherwise the BJ's own agency is
    // shown, or "개인" when there is none.
    setAlign(s, s.setText(row, cAgency, p.paidToAgency ? p.payee : (p.agency.empty() ? "개인" : p.agency)), "left");
    setAlign(s, s.setText(row, cBasis, p.isMcOnly ? "MC비" : fixed ? "고정" : p.basisLabel), "center");
    moneyCell(s, row, cQty, double(p.quantity), numfmt::kCount);
    // The dashes are text, so both the SUM formula and the loop that adds up the totals below pass
    // over them.
    if (fixed) {
      setAlign(s, s.setText(row, cBase, "-"), "right");
      setAlign(s, s.setText(row, cRate, "-"), "right");
    } else {
      money(cBase, p.baseKrw);
      // The rate is stored as a fraction: a pctOf result of 70 becomes 0.7. The margin line
      // further down divides its percentage by 100 for the same number format.
      auto& rate = moneyCell(s, row, cRate, pctOf(p.rateBp) / 100, numfmt::kRate);
      // Italics mark a rate that has not been decided yet, as the note in row 5 tells the reader;
      // such a row is calculated at 0%.
      if (p.rateFrom == "unset") s.restyle(rate, [](xlsx::Style& st) { st.font.italic = true; });
    }
    money(cShare, p.shareKrw);
    money(cMc, p.mcFeeKrw);
    money(cSupport, p.supportTotal);
    // Stored as a negative so that the pre-tax formula can be a plain sum. With a share of
    // 1,000,000, an MC fee of 100,000, support of 50,000 and deductions of 30,000, G+H+I+J gives
    // 1,120,000.
    money(cDeduction, -p.deductionTotal);
    std::string rs = std::to_string(row);
    // The last argument is the engine's figure for the same cell. The total row below reads that
    // number back from the cell, so the formula and the figure have to describe the same sum.
    s.setFormula(row, cPreTax, "G" + rs + "+H" + rs + "+I" + rs + "+J" + rs, double(p.preTaxKrw));
    s.restyle(row, cPreTax, [&](xlsx::Style& st) {
      st.numFmt = numfmt::kMoney;
      st.alignment.horizontal = "right";
    });
    // Agency fees belong to the agency and get rows of their own further down. BJ rows carry 0
    // here, so the column total counts each fee once.
    money(cAgencyFee, 0);
    setAlign(s, s.setText(row, cTaxMode, p.taxModeLabel), "center");
    money(cVat, p.vatKrw);
    // Negative for the same reason as the deductions: net pay is K+N+O. A pre-tax amount of
    // 1,000,000 without VAT and with 33,000 withheld gives 967,000.
    money(cWithholding, -(p.incomeTax + p.localTax));
    auto& net = s.setFormula(row, cNet, "K" + rs + "+N" + rs + "+O" + rs, double(p.netPay));
    s.restyle(net, [&](xlsx::Style& st) {
      st.numFmt = numfmt::kMoney;
      st.alignment.horizontal = "right";
      st.font.bold = true;
    });
    money(cCompany, p.companyShareKrw);
    std::string noteText = p.note.value_or("");
    std::string autoText = joined(p.autoNotes, " · ");
    setAlign(s, s.setText(row, cNote, noteText), "left", true);
    setAlign(s, s.setText(row, cAuto, autoText), "left", true);
    // 20 and 36 are the widths of the two note columns in kFinalHeaders. If those change, these
    // have to follow, or the row height no longer fits the wrapped text.
    int lines = std::max(linesNeeded(noteText, 20), linesNeeded(autoText, 36));
    // Allows 14 points per line but at least 18, so one line gives 18 and two lines give 28.
    s.setRowHeight(row, std::max(18, 14 * lines));
    styleDataRow(s, row, 1, kCols);
    ++row;
  }
  // Continues the table with one row per agency that earned a fee. These rows sit inside the
  // summed range, so the net total covers the fees as well as the BJ payments.
  for (const auto& rc : r.recipients) {
    if (rc.kind != "agency" || rc.agencyFeeKrw == 0) continue;
    s.restyle(setAlign(s, s.setText(row, cBj, "엔터피"), "left"), [](xlsx::Style& st) { st.font.italic = true; });
    setAlign(s, s.setText(row, cAgency, rc.name), "left");
    setAlign(s, s.setText(row, cBasis, "엔터피"), "center");
    // When the fee is made up of several parts no single percentage describes it, so the rate cell
    // is left empty.
    if (rc.agencyFeeParts.size() <= 1) moneyCell(s, row, cRate, pctOf(rc.agencyFeeBp) / 100, numfmt::kRate);
    money(cAgencyFee, rc.agencyFeeKrw);
    setAlign(s, s.setText(row, cTaxMode, rc.taxModeLabel), "center");
    money(cVat, rc.feeVatKrw);
    money(cWithholding, -(rc.feeIncomeTax + rc.feeLocalTax));
    std::string rs = std::to_string(row);
    // Here the net starts from the fee in column L, because the pre-tax column K is not filled on
    // these rows. The tax fields are those of the fee alone; the members' taxes already stand on
    // their own rows.
    auto& net = s.setFormula(row, cNet, "L" + rs + "+N" + rs + "+O" + rs,
                             double(rc.agencyFeeKrw + rc.feeVatKrw - rc.feeIncomeTax - rc.feeLocalTax));
    s.restyle(net, [&](xlsx::Style& st) {
      st.numFmt = numfmt::kMoney;
      st.alignment.horizontal = "right";
      st.font.bold = true;
    });
    s.setRowHeight(row, 18);
    styleDataRow(s, row, 1, kCols);
    ++row;
  }
  // With no rows written, last is first - 1 and dataRows is 0. Agency fee rows count as data rows
  // too, which matters for the page fit chosen at the end.
  int first = kHeaderRow + 1, last = row - 1;
  int dataRows = last - first + 1;
  auto& total = s.setText(row, cBj, "합계");
  s.restyle(total, [&](xlsx::Style& st) { st.alignment.horizontal = "center"; });
  // Quantity and rate are left out of the totals.
  for (int col : {cBase, cShare, cMc, cSupport, cDeduction, cPreTax, cAgencyFee, cVat, cWithholding, cNet, cCompany}) {
    double value = 0;
    // Adds up the numbers held by the cells themselves, formula cells included, so the value
    // stored with each SUM agrees with the rows above it.
    for (int rr = first; rr <= last; ++rr)
      if (const xlsx::Cell* c = s.find(rr, col))
        if (c->kind == xlsx::Cell::Kind::number || c->kind == xlsx::Cell::Kind::formula) value += c->number;
    // An empty table needs the plain number. With first at 8 and last at 7 the range would run
    // from row 8 to row 7 and take in the total cell itself, making the formula circular.
    xlsx::Cell& c = dataRows > 0 ? s.setFormula(row, col,
                                                "SUM(" + xlsx::cellRef(first, col) + ":" + xlsx::cellRef(last, col) + ")",
                                                value)
                                 : s.setNumber(row, col, value);
    s.restyle(c, [&](xlsx::Style& st) {
      st.numFmt = numfmt::kMoney;
      st.alignment.horizontal = "right";
    });
  }
  styleTotalRow(s, row, 1, kCols);
  outline(s, kHeaderRow, 1, row, kCols);

  // Season profit and loss.
  row += 2;
  // Remembered so that the outline drawn after the last line can enclose the whole profit and loss
  // block, whose length depends on which optional lines appear.
  int plTop = row;
  auto& heading = s.setText(row, 1, "시즌 손익");
  s.restyle(heading, [&](xlsx::Style& st) {
    st.font.size = 11;
    st.font.bold = true;
    st.fill = color::kHeader;
    st.alignment.horizontal = "center";
    st.alignment.vertical = "center";
  });
  s.merge(row, 1, row, kCols);
  s.setRowHeight(row, 22);
  ++row;
  // plain is an ordinary entry, info an indented breakdown of an amount already counted, sub a
  // line with a bold figure, and hero the highlighted profit line.
  enum Kind { plain, info, sub, hero };
  // Writes one profit and loss line and moves the cursor on. The label spans columns 1 to 2, the
  // figure 3 to 5 and the note 6 to kCols. Without a value, textValue is written instead and fmt
  // is not used.
  auto line = [&](const std::string& label, std::optional<double> value, const std::string& noteText, Kind kind,
                  const char* fmt = numfmt::kMoney, const std::string& textValue = "") {
    auto& l = s.setText(row, 1, label);
    s.restyle(l, [&](xlsx::Style& st) {
      st.fill = color::kHeader;
      st.font.bold = kind != info;
      st.alignment = {"left", "center", false, kind == info ? 2 : 1};
    });
    s.merge(row, 1, row, 2);
    xlsx::Cell& v = value ? moneyCell(s, row, 3, *value, fmt) : s.setText(row, 3, textValue);
    s.restyle(v, [&](xlsx::Style& st) {
      st.alignment.horizontal = "right";
      st.alignment.vertical = "center";
    });
    if (kind == sub) s.restyle(v, [](xlsx::Style& st) { st.font.bold = true; });
    if (kind == hero) {
      s.restyle(v, [&](xlsx::Style& st) {
        st.font.bold = true;
        st.font.size = 12;
      });
    }
    s.merge(row, 3, row, 5);
    auto& n = s.setText(row, 6, noteText);
    s.restyle(n, [&](xlsx::Style& st) {
      st.font.size = 9;
      st.font.color = color::kMuted;
      st.alignment = {"left", "center", true, 1};
    });
    s.merge(row, 6, row, kCols);
    s.setRowHeight(row, kind == hero ? 24 : 19);
    if (kind == hero) {
      // Styles every column, including those hidden under the merges, so that the fill and the
      // double top border run across the full width.
      for (int c = 1; c <= kCols; ++c) {
        s.restyle(row, c, [&](xlsx::Style& st) { st.fill = color::kHeader; });
        s.restyle(row, c, [&](xlsx::Style& st) { st.border.top = {"double", color::kOutline}; });
      }
    }
    ++row;
  };
  line("총 후원 매출", double(sum.revenueGrossKrw),
       "후원 " + format::count(double(sum.revenueUnits)) + " 단위 × " + format::count(unit) + "원 (파일 전체)", plain);
  // Info lines such as this keep a positive sign and are not to be added again, since the line
  // above already contains them.
  if (sum.unownedKrw > 0)
    line("  그중 주인 없는 후원 (회사 몫)", double(sum.unownedKrw),
         "스트리머가 빈 후원 가운데 BJ 를 정하지 않은 금액. 매출에 들어 있고 누구에게도 지급하지 않아요", info);
  if (sum.revenueNetKrw != sum.revenueGrossKrw)
    line("수수료 뺀 매출", double(sum.revenueNetKrw), "출처별 수수료를 뺀 금액 (회사 수령액 기준)", plain);
  // The P2P addition that follows is made only when no per-source fees are configured.
  std::string receiptNote = "환전율(코드) " + format::percent(pctOf(sum.companyNetBp)) + codeGroupsText(sum);
  if (sum.p2p && sum.p2p->on && r.config.sourceFees.empty())
    receiptNote += " · P2P 사이트 후원 " + wonText(sum.p2p->krw) + "원은 " + format::percent(pctOf(sum.p2p->codeBp));
  line("회사 수령액", double(sum.companyReceiptKrw), receiptNote, plain);
  // Outgoings are negated so the column reads downwards as a calculation: 10,000,000 received,
  // -6,000,000 paid out, -300,000 agency fees and -700,000 costs leave a profit of 3,000,000.
  line("BJ 지급 (세전)", -double(sum.payoutPreTaxTotal), "정산분 + MC비 + 지원금 − 공제 합계 (부가세 제외)", plain);
  if (sum.mcFeeTotal != 0) line("  그중 MC비", double(sum.mcFeeTotal), "BJ 지급 (세전)에 들어 있어요", info);
  if (sum.prizeTotal != 0)
    line("  그중 직급 상금", double(sum.prizeTotal), "회차별 직급 × 직급별 상금. BJ 지급 (세전)에 들어 있어요", info);
  // When the fee total is zero this line is dropped, and the note on the profit line drops its
  // agency fee term to match.
  if (sum.agencyFeeTotal != 0) {
    std::string n = "소속 BJ 지급 기준 금액 × 엔터피 % (회사 부담)";
    if (sum.p2p && sum.p2p->on && sum.p2p->agencyFeeSavedKrw > 0)
      n += " · P2P 사이트 후원은 빼서 " + wonText(sum.p2p->agencyFeeSavedKrw) + "원 덜 나감";
    if (sum.p2p && sum.p2p->on) n += p2pSiteLists(*sum.p2p);
    line("엔터피", -double(sum.agencyFeeTotal), n, plain);
  }
  // Costs, profit, margin and the sum of the company shares are left out together, since the last
  // of them quotes the profit in its note.
  if (!o.hideProfit) {
    std::vector<std::string> ex;
    for (const auto& e : sum.expenses) ex.push_back((e.label.empty() ? "지출" : e.label) + " " + wonText(e.amount) + "원");
    line("운영 지출", -double(sum.expenseTotal), ex.empty() ? "입력된 지출 없음" : joined(ex, " · "), plain);
    line("회사 이익", double(sum.profitKrw),
         std::string("회사 수령액 − BJ 지급") + (sum.agencyFeeTotal != 0 ? " − 엔터피" : "") + " − 운영 지출", hero);
    // The margin is optional; when the engine gives none, a dash stands in for the percentage.
    if (sum.marginPct) {
      line("이익률", *sum.marginPct / 100, "회사 이익 ÷ 회사 수령액", plain, numfmt::kRate);
    } else {
      line("이익률", std::nullopt, "회사 이익 ÷ 회사 수령액", plain, numfmt::kRate, "-");
    }
    // The note explains why the two figures differ. A profit of 3,000,000 against shares of
    // 3,600,000 prints -600,000, which covers donations outside the table, rounding and the
    // operating costs.
    line("  BJ별 회사 몫 합계", double(sum.companyShareTotal),
         "위 표 「회사 몫」 합계. 회사 이익과의 차이 " + wonText(sum.profitKrw - sum.companyShareTotal) +
             "원 = 표 밖 후원 · 반올림 − 운영 지출",
         info);
  }
  if (sum.vatTotal != 0)
    line("부가세 합계", double(sum.vatTotal), "받는 곳에 더 보내는 금액이에요. 공급가액 기준이라 이익 계산에는 넣지 않아요", sub);
  line("원천징수 예수금", double(sum.withholdingTotal), "BJ 대신 세무서에 낼 금액 (이체 목록과 별도)", sub);
  line("실제 이체 합계", double(sum.netTransferTotal), "이체 목록 합계 (세전 지급 + 엔터피 + 부가세 − 원천징수)", sub);
  // The cursor already stands on the next free row, so the block ends at row - 1.
  outline(s, plTop, 1, row - 1, kCols);

  // The returned row tells placeSignature where to put the image, so the statement block has to be
  // written first.
  int signer = statementBlock(s, row + 2, kCols, "위와 같이 시즌 정산 내역을 집계합니다.", o.madeOn,
                              {{"작성자", ""}, {"확인자", ""}});
  placeSignature(s, signer, kCols, o.signaturePng);
  s.frozenRows = kHeaderRow;
  // Up to 24 data rows are fitted to one page in height, and no header row is repeated. From 25 on
  // the sheet may run over several pages, so row 7 is repeated on them.
  housePage(s, {.landscape = true,
                .oneHigh = dataRows <= kOnePageDataRows,
                .printTitleRow = dataRows <= kOnePageDataRows ? 0 : kHeaderRow});
}

// Lists each recipient in the engine's order, including those with a zero or negative transfer,
// and keeps running totals that end up in the last row as plain numbers rather than formulas.
void fillTransfers(xlsx::Worksheet& s, const engine::SettlementResult& r, const SeasonOptions& o) {
  const Header headers[] = {{"번호", 6},  {"받는 사람", 15}, {"구분", 7}, {"소속 BJ", 18}, {"계좌 (은행 · 번호 · 예금주)", 30},
                            {"사업자번호", 14}, {"세금 방식", 13}, {"세전 지급 (원)", 15}, {"엔터피 (원)", 13},
                            {"더할 부가세 (원)", 16}, {"뺄 원천징수 (원)", 16}, {"이체액 (원)", 16}, {"비고", 20}, {"자동 메모", 30}};
  const int cols = 14;
  for (int c = 1; c <= cols; ++c) s.setColumnWidth(c, headers[c - 1].width);
  titleBlock(s, cols, o.title + " 이체 목록", "이체 목록", o.title);
  s.setRowHeight(4, 6);
  for (int c = 1; c <= cols; ++c) s.setText(5, c, headers[c - 1].text);
  styleHeaderRow(s, 5, 1, cols);
  int row = 6;
  // The sums are kept as whole won in 64-bit integers and converted to double only when written.
  int64_t pre = 0, fee = 0, vat = 0, wh = 0, transfer = 0;
  for (size_t i = 0; i < r.recipients.size(); ++i, ++row) {
    const auto& rc = r.recipients[i];
    bool agency = rc.kind == "agency";
    s.restyle(s.setNumber(row, 1, double(i + 1)), [&](xlsx::Style& st) { st.alignment.horizontal = "center"; });
    s.restyle(s.setText(row, 2, rc.name), [&](xlsx::Style& st) { st.alignment.horizontal = "left"; });
    auto& kind = s.setText(row, 3, agency ? "엔터" : "개인");
    s.restyle(kind, [&](xlsx::Style& st) {
      st.alignment.horizontal = "center";
      st.font.bold = agency;
    });
    setAlign(s, s.setText(row, 4, agency ? joined(rc.members, ", ") : ""), "left", true);
    setAlign(s, s.setText(row, 5, rc.account), "left");
    setAlign(s, s.setText(row, 6, rc.bizNo), "left");
    setAlign(s, s.setText(row, 7, rc.taxModeLabel), "center");
    moneyCell(s, row, 8, double(rc.preTaxKrw));
    moneyCell(s, row, 9, double(rc.agencyFeeKrw));
    moneyCell(s, row, 10, double(rc.vatKrw));
    // Shown as a negative, in the table and in the total, so that a row reads across as pre-tax +
    // fee + VAT - withholding = transfer.
    moneyCell(s, row, 11, -double(rc.withholdingKrw));
    s.restyle(moneyCell(s, row, 12, double(rc.transferKrw)), [](xlsx::Style& st) { st.font.bold = true; });
    std::string noteText = rc.note.value_or("");
    std::string autoText = joined(rc.autoNotes, " · ");
    setAlign(s, s.setText(row, 13, noteText), "left", true);
    auto& a = s.setText(row, 14, autoText);
    setAlign(s, a, "left", true);
    // The automatic note turns bold when the row needs attention: a negative transfer, or money to
    // send with an account that is blank after trimming. A zero transfer without an account stays
    // normal.
    s.restyle(a, [&](xlsx::Style& st) { st.font.bold = rc.transferKrw < 0 || (rc.transferKrw > 0 && text::jsTrim(rc.account).empty()); });
    int lines = std::max(linesNeeded(noteText, 40), linesNeeded(autoText, 60));
    // An agency with three or more members gets at least 32 points, because its member list is
    // likely to wrap.
    s.setRowHeight(row, std::max(agency && rc.members.size() > 2 ? 32 : 20, 15 * lines));
    styleDataRow(s, row, 1, cols);
    pre += rc.preTaxKrw;
    fee += rc.agencyFeeKrw;
    vat += rc.vatKrw;
    wh += rc.withholdingKrw;
    transfer += rc.transferKrw;
  }
  s.restyle(s.setText(row, 1, "합계"), [&](xlsx::Style& st) { st.alignment.horizontal = "center"; });
  s.merge(row, 1, row, 7);
  moneyCell(s, row, 8, double(pre));
  moneyCell(s, row, 9, double(fee));
  moneyCell(s, row, 10, double(vat));
  moneyCell(s, row, 11, -double(wh));
  moneyCell(s, row, 12, double(transfer));
  styleTotalRow(s, row, 1, cols);
  outline(s, 5, 1, row, cols);
  s.frozenRows = 5;
  housePage(s, {.landscape = true, .printTitleRow = 5});
}

// Takes both the lines and the totals from the withholding report, so the total row is the
// report's own figure and not a sum made here.
void fillWithholding(xlsx::Worksheet& s, const engine::WithholdingReport& w, const SeasonOptions& o) {
  const Header headers[] = {{"번호", 6},          {"받는 분", 15},         {"구분", 7},
                            {"소속 BJ", 18},      {"지급액 (원)", 16},     {"소득세 3% (원)", 15},
                            {"지방소득세 0.3% (원)", 17}, {"원천징수 계 (원)", 16}, {"주민등록번호 · 사업자번호", 22},
                            {"업종코드", 11},     {"메모", 18}};
  const int cols = 11;
  s.tabColor = color::kMoneyInk;
  for (int c = 1; c <= cols; ++c) s.setColumnWidth(c, headers[c - 1].width);
  titleBlock(s, cols, o.title + " 원천세 신고용", "원천징수 내역서",
             o.title + " · 3.3% 사업소득 · " + std::to_string(w.people) + "곳");
  for (int c = 1; c <= cols; ++c) s.setText(5, c, headers[c - 1].text);
  styleHeaderRow(s, 5, 1, cols, 30);
  int row = 6;
  // The message takes up one row and the loop below then does nothing. The total row and the
  // filing notes are still written.
  if (w.lines.empty()) {
    auto& c = s.setText(row, 1, "3.3% 원천징수하고 보내는 곳이 없어요");
    s.restyle(c, [&](xlsx::Style& st) {
      st.font.italic = true;
      st.font.color = color::kMuted;
      st.alignment.horizontal = "center";
    });
    s.merge(row, 1, row, cols);
    styleDataRow(s, row, 1, cols);
    ++row;
  }
  for (size_t i = 0; i < w.lines.size(); ++i, ++row) {
    const auto& l = w.lines[i];
    s.restyle(s.setNumber(row, 1, double(i + 1)), [&](xlsx::Style& st) { st.alignment.horizontal = "center"; });
    setAlign(s, s.setText(row, 2, l.name), "left");
    setAlign(s, s.setText(row, 3, l.kind == "agency" ? "엔터" : "개인"), "center");
    setAlign(s, s.setText(row, 4, joined(l.members, ", ")), "left", true);
    moneyCell(s, row, 5, double(l.paidKrw));
    moneyCell(s, row, 6, double(l.incomeTax));
    moneyCell(s, row, 7, double(l.localTax));
    // Income tax and local tax are added as separate amounts: 30,000 and 3,000 on a payment of
    // 1,000,000 give 33,000.
    moneyCell(s, row, 8, double(l.incomeTax + l.localTax));
    // Left blank for the user to fill in: the identity or business number, the industry code and a
    // memo. The notes under the table say that the app does not store them.
    for (int c = 9; c <= 11; ++c) s.setText(row, c, "");
    s.setRowHeight(row, l.members.size() > 2 ? 32 : 20);
    styleDataRow(s, row, 1, cols);
  }
  s.restyle(s.setText(row, 1, "합계"), [&](xlsx::Style& st) { st.alignment.horizontal = "center"; });
  s.merge(row, 1, row, 4);
  moneyCell(s, row, 5, double(w.paidKrw));
  moneyCell(s, row, 6, double(w.incomeTax));
  moneyCell(s, row, 7, double(w.localTax));
  moneyCell(s, row, 8, double(w.incomeTax + w.localTax));
  styleTotalRow(s, row, 1, cols);
  outline(s, 5, 1, row, cols);
  // row still points at the total row, so + 2 leaves one empty row before the heading.
  sectionHeading(s, row + 2, cols, "작성 안내");
  notesBlock(s, row + 3, cols,
             {"국세청 안내: 원천세는 소득을 지급한 달의 다음 달 10일까지 신고 · 납부해요(반기 납부를 승인받은 사업장은 7월 10일 · "
              "다음 해 1월 10일).",
              "사업소득 간이지급명세서는 지급한 달의 다음 달 말일까지 매월 내고, 매월 모두 내면 다음 해 3월 10일 연간 "
              "지급명세서는 내지 않아도 돼요.",
              "간이지급명세서에는 받는 분의 주민등록번호(사업자는 사업자번호)와 업종코드가 꼭 필요해요. 앱에 저장하지 않으니 "
              "빈 칸에 채워 주세요.",
              "후원 수입이 원천징수 대상 사업소득인지, 업종코드는 무엇인지는 세무사와 확인해 주세요."},
             150);
  s.frozenRows = 5;
  housePage(s, {.landscape = true, .printTitleRow = 5});
}

// Compares the raw type, not the label shown in the sheet. Types not named here, such as "계좌없음",
// stay white.
const char* checkFill(const std::string& type) {
  if (type == "요율미설정" || type == "엔터미등록") return color::kIssueDup;
  if (type == "지급음수" || type == "MC대상없음") return color::kIssueNeg;
  if (type == "집계제외" || type == "출연자제외") return color::kIssueUnassigned;
  if (type == "미지정후원" || type == "출처없음") return color::kIssueFix;
  return color::kWhite;
}

// Has no title block: the header is in row 1 and the checks start in row 2, in the order the
// engine gave them.
void fillChecks(xlsx::Worksheet& s, const std::vector<engine::Check>& checks) {
  const Header headers[] = {{"유형", 14}, {"대상", 16}, {"금액 (원)", 15}, {"메모", 58}};
  for (int c = 1; c <= 4; ++c) {
    s.setColumnWidth(c, headers[c - 1].width);
    s.setText(1, c, headers[c - 1].text);
  }
  styleHeaderRow(s, 1, 1, 4);
  int row = 2;
  for (const auto& ch : checks) {
    setAlign(s, s.setText(row, 1, checkTypeLabel(ch.type)), "center");
    setAlign(s, s.setText(row, 2, ch.name), "left");
    moneyCell(s, row, 3, double(ch.amount), numfmt::kCheckAmount);
    setAlign(s, s.setText(row, 4, ch.note), "left", true);
    s.setRowHeight(row, text::codePointCount(ch.note) > 40 ? 30 : 20);
    styleDataRow(s, row, 1, 4);
    // Applied after styleDataRow so that the colour of the check type is the fill that remains.
    for (int c = 1; c <= 4; ++c) s.restyle(row, c, [&](xlsx::Style& st) { st.fill = checkFill(ch.type); });
    ++row;
  }
  // row is still 2 here, so the message takes the place of the first check and the outline is
  // skipped.
  if (checks.empty()) {
    auto& c = s.setText(2, 1, "확인할 항목 없음");
    s.restyle(c, [&](xlsx::Style& st) {
      st.font.italic = true;
      st.font.color = color::kMuted;
      st.alignment.horizontal = "center";
    });
    s.merge(2, 1, 2, 4);
  } else {
    outline(s, 1, 1, row - 1, 4);
  }
  s.frozenRows = 1;
  housePage(s, {.printTitleRow = 1});
}

}  // namespace

// A type without an entry is shown under its raw name, so a new check type works before it has a
// label. Its colour is chosen separately in checkFill.
std::string checkTypeLabel(const std::string& type) {
  static const std::pair<const char*, const char*> kLabels[] = {
      {"요율미설정", "지급률 미정"}, {"지급음수", "지급 음수"},   {"집계제외", "표 밖 후원"},
      {"출연자제외", "뺀 출연자"},   {"미지정후원", "주인 없는 후원"}, {"출처없음", "출처 칸 없음"},
      {"엔터미등록", "엔터 미등록"}, {"MC대상없음", "MC 이름 없음"}, {"계좌없음", "계좌 없음"},
      {"계좌확인", "계좌 확인"},     {"세금확인", "세금 확인"},   {"지급보류", "지급 보류"},
      {"읽지못한줄", "읽지 못한 줄"}};
  for (const auto& [t, l] : kLabels)
    if (type == t) return l;
  return type;
}

xlsx::Workbook buildSeasonPayoutWorkbook(const engine::SettlementResult& result, const SeasonOptions& o) {
  // The same font goes to newWorkbook and finishSheet, so the fallback is settled once, before
  // either runs.
  std::string font = o.fontName.empty() ? kFontOther : o.fontName;
  xlsx::Workbook book = newWorkbook(font);
  // The order of the addSheet calls is the order of the sheets. Each returned reference is used
  // only for its own fill call, before another sheet is added.
  fillFinal(book.addSheet("최종 집계"), result, o);
  fillTransfers(book.addSheet("이체 목록"), result, o);
  if (o.withholding) fillWithholding(book.addSheet("원천세 신고용"), *o.withholding, o);
  fillChecks(book.addSheet("확인 필요"), result.checks);
  // Runs last because it works on filled sheets; a sheet added after this loop would miss the
  // finishing step.
  for (auto& s : book.sheets) finishSheet(s, font);
  return book;
}

}  // namespace tb::outputs
