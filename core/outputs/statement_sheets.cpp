/*
 * Lays out one payout row as worksheets: a statement sheet and, when there are rounds to show, a
 * round-by-round sheet. The amounts arrive already settled in the payout row. sections() turns
 * that row into labelled lines, and fillStatement writes them top to bottom, remembering the row
 * of each keyed line so that later lines can be written as live formulas. fillRounds writes the
 * round table, where the season total is a stored value and not a sum of the rounds. Both workbook
 * builders go through addPaymentSheets, and the group builder then appends the donation sheets.
 */
#include "core/outputs/statement_sheets.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

#include "core/format/korean.h"
#include "core/outputs/donor_sheets.h"
#include "core/outputs/house_style.h"
#include "core/outputs/round_figures.h"
#include "core/text/unicode.h"
#include "core/xlsx/cell_ref.h"

namespace tb::outputs {
namespace {

using engine::pctOf;

// Code points assumed to fit on one line of the merged B:C cell; used only to estimate row height.
constexpr int kWideCharsPerLine = 34;
// A note longer than this raises its row from 19 to 28 so the wrapped text has room.
constexpr size_t kLongNoteChars = 40;

// Chooses styling in fillStatement. line gives an indented label that is not bold, money a bold
// value, sub a bold value under a double rule, and hero adds larger type and a fill to that.
enum class Tone { plain, line, sub, money, hero };

// One row of the statement. A set number makes column B numeric and text is then ignored;
// otherwise text is written.
struct StmtLine {
  std::string label;
  std::optional<double> number;
  std::string text;
  std::string note;
  Tone tone = Tone::plain;
  // Text spans columns B and C, so the note of such a line is not written.
  bool wide = false;
  std::string numFmt = numfmt::kMoney;
  // Name under which the row number is recorded for formulas. It must be unique within a
  // statement, since a repeated key would overwrite the earlier row.
  std::string key;
  // Takes effect only when number is set too; number is then stored beside the formula as its
  // result, so the two must agree.
  std::string formula;  // "{key}" placeholders
};

struct Section {
  std::string heading;
  // Adds a caption row for the three columns under the heading.
  bool header = false;
  std::vector<StmtLine> lines;
};

std::string wonText(int64_t v) { return format::count(double(v)); }

// The separator depends on what has been collected so far, so empty parts at the start leave no
// stray separator.
std::string joined(const std::vector<std::string>& parts, const std::string& sep) {
  std::string out;
  for (const auto& p : parts) {
    if (!out.empty()) out += sep;
    out += p;
  }
  return out;
}

// The sign of v is written as given, so callers negate whatever reduces the payment.
StmtLine money(std::string label, int64_t v, std::string note, Tone tone = Tone::plain, std::string key = "") {
  StmtLine l;
  l.label = std::move(label);
  l.number = double(v);
  l.note = std::move(note);
  l.tone = tone;
  l.key = std::move(key);
  return l;
}

StmtLine wide(std::string label, std::string text) {
  StmtLine l;
  l.label = std::move(label);
  l.text = std::move(text);
  l.wide = true;
  return l;
}

// Names the parts of the tax base for the notes; the amount beside it comes from taxableKrw.
// withSupport is false for VAT because support money is outside that base.
std::string taxBaseParts(const engine::PayoutRow& p, bool withSupport) {
  std::string s = "정산분";
  if (p.mcFeeKrw != 0) s += " + MC비";
  if (withSupport && p.supportTotal != 0) s += " + 지원금";
  return s;
}

// Line order matters here: a formula can refer only to lines pushed before it, so the share,
// support and deduction lines precede the pre-tax line, and tax precedes the net amount.
std::vector<Section> sections(const engine::PayoutRow& p, const engine::SettlementConfig& config, int64_t unitKrw) {
  std::vector<Section> out;
  // A payout not tied to donations: it has no share to work out, so the rate line and the rate's
  // origin are left out.
  bool fixed = p.basis == "none";
  {
    Section s{"① 소득자(받는 분) 정보", false, {}};
    s.lines.push_back(wide("성명", p.name));
    if (!p.agency.empty()) {
      StmtLine l;
      l.label = "소속";
      l.text = p.agency;
      l.note = p.paidToAgency ? "엔터로 모아서 이체해요. 엔터피는 이체 목록에 따로 있어요"
                              : "시즌 설정에 없는 엔터라 개인 지급으로 계산했어요";
      s.lines.push_back(l);
    }
    // Shown only when the money goes to someone other than the named person, such as the agency.
    if (p.payee != p.name) s.lines.push_back(wide("받는 곳", p.payee));
    if (!p.bizNo.empty()) s.lines.push_back(wide("사업자번호", p.bizNo));
    s.lines.push_back(wide("이체 계좌", p.account.empty() ? "(미입력)" : p.account));
    out.push_back(s);
  }
  {
    Section s{"② 귀속 시즌 · 계산 기준", false, {}};
    s.lines.push_back(wide("귀속 시즌", config.season.empty() ? "-" : config.season));
    StmtLine basis;
    basis.label = "계산 기준";
    basis.text = p.basisLabel;
    // Only "unset" and "season" get a remark; any other origin leaves the note blank.
    if (!fixed)
      basis.note = p.rateFrom == "unset"    ? "지급률을 아직 정하지 않아 0%로 계산 (확인 필요)"
                   : p.rateFrom == "season" ? "시즌 기본 지급률"
                                            : "";
    s.lines.push_back(basis);
    if (p.note && !p.note->empty()) s.lines.push_back(wide("비고", *p.note));
    if (!p.autoNotes.empty()) s.lines.push_back(wide("자동 메모", joined(p.autoNotes, " · ")));
    out.push_back(s);
  }
  {
    Section s{"③ 지급 내역", true, {}};
    StmtLine qty = money("기준 수량", p.quantity,
                         fixed ? "후원과 연동하지 않음"
                               : p.basisLabel + " 합계 (" + (unitKrw == 1 ? "원" : "개") + ")");
    qty.numFmt = numfmt::kCount;
    s.lines.push_back(qty);
    StmtLine unit = money("1단위 원화", unitKrw, "수량 1개(점)가 몇 원인지");
    unit.numFmt = numfmt::kCount;
    s.lines.push_back(unit);
    // The 0 is a placeholder. pctOf gives a percentage, so dividing by 100 stores 70% as 0.7. The
    // line is pushed only in the two branches that use a rate.
    StmtLine rate = money("지급률", 0, "이 BJ에게 지급하는 비율");
    rate.number = pctOf(p.rateBp) / 100;
    rate.numFmt = numfmt::kRate;
    if (fixed) {
      // Each of the three branches pushes a line with the key "share", which the pre-tax formula
      // needs.
      s.lines.push_back(money("정산분", p.shareKrw, "후원과 연동하지 않아 정산분 없음", Tone::money, "share"));
    } else if (p.shareBasis == "net") {
      s.lines.push_back(money("총 후원액", p.grossKrw, "기준 수량 × 1단위 원화 (원 미만 절사)"));
      // One indented line per donation source, with the net amount as the value and the arithmetic
      // in the note. For 100,000 won at 10% with a 500 won fee on 3 donations, the note shows
      // 100,000 less 10%, less 500 × 3. A zero per-donation fee drops that part.
      for (const auto& f : p.sourceLines) {
        std::string pct = format::percent(pctOf(f.deductBp));
        std::string note = wonText(f.grossKrw) + "원 − " + pct;
        if (f.perCountKrw > 0) note += " − 건당 " + wonText(f.perCountKrw) + "원 × " + std::to_string(f.count) + "건";
        note += " · " + std::to_string(f.count) + "건";
        s.lines.push_back(money("  " + f.label + " (−" + pct + ")", f.netKrw, note, Tone::line));
      }
      s.lines.push_back(money("지급 기준 금액", p.baseKrw, "출처별로 수수료를 뺀 금액의 합"));
      s.lines.push_back(rate);
      s.lines.push_back(money("정산분", p.shareKrw, "지급 기준 금액 × 지급률 (마지막에 한 번 반올림)", Tone::money, "share"));
    } else {
      s.lines.push_back(money("총 원화", p.grossKrw, "기준 수량 × 1단위 원화 (원 미만 절사)"));
      s.lines.push_back(rate);
      s.lines.push_back(money("정산분", p.shareKrw, "총 원화 × 지급률 (수수료 원 미만 절사)", Tone::money, "share"));
    }
    // The line exists only for a non-zero fee. The pre-tax formula tests the same condition,
    // because a {mc} without its line would cost the whole formula.
    if (p.mcFeeKrw != 0) s.lines.push_back(money("MC비", p.mcFeeKrw, p.mcFeeNote, Tone::plain, "mc"));
    // Keys are numbered without gaps and the lines are adjacent, so the subtotal can sum them as
    // one range.
    for (size_t i = 0; i < p.supports.size(); ++i) {
      const auto& l = p.supports[i];
      s.lines.push_back(money("  + " + (l.label.empty() ? std::string("지원") : l.label), l.amount, "", Tone::line,
                              "sup" + std::to_string(i)));
    }
    StmtLine supTotal = money(p.prizes.empty() ? "지원금 계" : "지원금·상금 계", p.supportTotal,
                              p.supports.empty()  ? "없음"
                              : !p.prizes.empty() ? "상금 " + wonText(p.prizeTotal) + "원 포함 (회차별 직급 × 직급별 상금)"
                                                  : "",
                              Tone::plain, "supTotal");
    // Three support lines give SUM({sup0}:{sup2}), which becomes SUM(B15:B17) if they sit on rows
    // 15 to 17. With no support there is no {sup0}, so the plain number is written.
    if (!p.supports.empty()) supTotal.formula = "SUM({sup0}:{sup" + std::to_string(p.supports.size() - 1) + "})";
    s.lines.push_back(supTotal);
    for (size_t i = 0; i < p.deductions.size(); ++i) {
      const auto& l = p.deductions[i];
      // Negated here and in the subtotal, so the formulas further down can add everything.
      s.lines.push_back(money("  − " + (l.label.empty() ? std::string("공제") : l.label), -l.amount, "", Tone::line,
                              "ded" + std::to_string(i)));
    }
    StmtLine dedTotal = money("공제 계", -p.deductionTotal, p.deductions.empty() ? "없음" : "", Tone::plain, "dedTotal");
    if (!p.deductions.empty()) dedTotal.formula = "SUM({ded0}:{ded" + std::to_string(p.deductions.size() - 1) + "})";
    s.lines.push_back(dedTotal);
    StmtLine pre = money("세전 지급", p.preTaxKrw,
                         std::string("정산분") + (p.mcFeeKrw != 0 ? " + MC비" : "") + " + 지원금" +
                             (p.prizes.empty() ? "" : "·상금") + " − 공제",
                         Tone::sub, "preTax");
    // Deductions are already negative, hence the plus sign: 700,000 + 50,000 + (−20,000) =
    // 730,000.
    pre.formula = std::string("{share}") + (p.mcFeeKrw != 0 ? "+{mc}" : "") + "+{supTotal}+{dedTotal}";
    s.lines.push_back(pre);
    out.push_back(s);
  }
  // Collects the keys of the tax lines for the net formula in the last section.
  std::vector<std::string> taxKeys;
  {
    Section s{"④ 세액", false, {}};
    StmtLine mode;
    mode.label = "세금 방식";
    mode.text = p.taxModeLabel;
    if (p.paidToAgency) mode.note = "소속 엔터(" + p.payee + ") 기준";
    s.lines.push_back(mode);
    // Withholding is entered as negative and VAT as positive, so the net formula adds tax lines
    // whatever the mode.
    if (p.taxMode == "withholding33") {
      s.lines.push_back(money("소득세 (3%)", -p.incomeTax,
                              "(" + taxBaseParts(p, true) + " " + wonText(p.taxableKrw) + "원) × 3%, 10원 미만 절사",
                              Tone::plain, "tax0"));
      s.lines.push_back(money("지방소득세 (0.3%)", -p.localTax, "소득세 × 10%, 10원 미만 절사", Tone::plain, "tax1"));
      taxKeys = {"tax0", "tax1"};
    } else if (p.taxMode == "vat10") {
      s.lines.push_back(money("부가세 (10%)", p.vatKrw,
                              "(" + taxBaseParts(p, false) + " " + wonText(p.taxableKrw) + "원) × 10%, 원 미만 반올림",
                              Tone::plain, "tax0"));
      taxKeys = {"tax0"};
    } else {
      // A zero line still carries tax0, which keeps the net formula the same shape when no tax
      // applies.
      s.lines.push_back(money("세금", 0, "원천징수·부가세 없음", Tone::plain, "tax0"));
      taxKeys = {"tax0"};
    }
    out.push_back(s);
  }
  {
    Section s{"⑤ 실지급액", false, {}};
    // A negative result is tested first, so the notice that money must be recovered replaces the
    // tax explanation.
    StmtLine net = money("실이체액", p.netPay,
                         p.netPay < 0                      ? "공제가 더 큼. 회수 필요"
                         : p.taxMode == "withholding33" ? "세전 지급 − 원천징수"
                         : p.taxMode == "vat10"         ? "세전 지급 + 부가세"
                                                        : "세전 지급 그대로",
                         Tone::hero, "net");
    net.formula = "{preTax}";
    // Withholding yields {preTax}+{tax0}+{tax1}: 1,000,000 − 30,000 − 3,000 = 967,000.
    for (const auto& k : taxKeys) net.formula += "+{" + k + "}";
    s.lines.push_back(net);
    out.push_back(s);
  }
  return out;
}

// "{key}" → the B cell of that key's line; nullopt when a key is missing.
std::optional<std::string> resolve(const std::string& tpl, const std::map<std::string, int>& rows) {
  // With preTax on row 24 and tax0 on row 28, "{preTax}+{tax0}" becomes "B24+B28". Text outside
  // braces is copied through, and every opening brace must have its closing one.
  std::string out;
  size_t i = 0;
  while (i < tpl.size()) {
    if (tpl[i] != '{') {
      out += tpl[i++];
      continue;
    }
    size_t close = tpl.find('}', i);
    auto it = rows.find(tpl.substr(i + 1, close - i - 1));
    // One unknown key abandons the whole formula; the caller then writes the plain number.
    if (it == rows.end()) return std::nullopt;
    out += "B" + std::to_string(it->second);
    i = close + 1;
  }
  return out;
}

// Writes the statement in columns A to C: title, a thin gap on row 4, sections from row 5, then
// the signature block and guidance notes.
void fillStatement(xlsx::Worksheet& s, const engine::PayoutRow& p, const engine::SettlementConfig& config,
                   const std::string& displayName, const StatementOptions& o) {
  s.tabColor = color::kMoneyInk;
  s.defaultRowHeight = 20;
  s.setColumnWidth(1, 24);
  s.setColumnWidth(2, 22);
  s.setColumnWidth(3, 44);
  std::string tag = displayName + " 지급 명세서";
  if (!o.docNo.empty()) tag += " · 문서번호 " + o.docNo;
  titleBlock(s, 3, tag, "지급명세서", config.season);
  s.setRowHeight(4, 6);
  int row = 5;
  // Declared outside the section loop because the net formula in the last section refers to rows
  // of earlier ones.
  std::map<std::string, int> keyRows;
  for (const auto& sec : sections(p, config, o.unitKrw)) {
    sectionHeading(s, row, 3, sec.heading);
    ++row;
    // Taken after the heading, so the grid and outline enclose the caption row and lines but not
    // the heading.
    int top = row;
    if (sec.header) {
      s.setText(row, 1, "구분");
      s.setText(row, 2, "금액 (원)");
      s.setText(row, 3, "비고");
      styleHeaderRow(s, row, 1, 3);
      ++row;
    }
    for (const auto& l : sec.lines) {
      auto& label = s.setText(row, 1, l.label);
      s.restyle(label, [&](xlsx::Style& st) {
        st.fill = color::kHeader;
        st.font.bold = l.tone != Tone::line;
        st.alignment = l.tone == Tone::line ? xlsx::Alignment{"left", "center", true, 2}
                                            : xlsx::Alignment{"center", "center", true, 0};
        if (l.tone == Tone::hero) st.font.size = 11;
      });
      xlsx::Cell* value;
      if (l.number) {
        // Sees only rows already written, so a key further down would not resolve.
        std::optional<std::string> f = l.formula.empty() ? std::nullopt : resolve(l.formula, keyRows);
        value = f ? &s.setFormula(row, 2, *f, *l.number) : &s.setNumber(row, 2, *l.number);
        s.restyle(*value, [&](xlsx::Style& st) {
          st.numFmt = l.numFmt;
          st.alignment = {"right", "center", false, 0};
        });
      } else {
        value = &s.setText(row, 2, l.text);
        s.restyle(*value, [&](xlsx::Style& st) { st.alignment = {"left", "center", l.wide, 1}; });
      }
      if (l.tone == Tone::sub || l.tone == Tone::money) s.restyle(*value, [](xlsx::Style& st) { st.font.bold = true; });
      if (l.tone == Tone::hero) {
        s.restyle(*value, [&](xlsx::Style& st) {
          st.font.bold = true;
          st.font.size = 14;
        });
      }
      // Recorded after the line's own formula was resolved, so a line cannot refer to itself.
      if (!l.key.empty()) keyRows[l.key] = row;
      double height = l.tone == Tone::hero || text::codePointCount(l.note) > kLongNoteChars ? 28 : 19;
      if (l.wide) {
        s.merge(row, 2, row, 3);
        // Sized by text length, replacing the height chosen above: 70 characters need 3 lines,
        // giving 48, while 30 characters give 16, raised to 19.
        height = std::max(19.0, std::ceil(double(text::codePointCount(l.text)) / kWideCharsPerLine) * 16);
      } else {
        auto& n = s.setText(row, 3, l.note);
        s.restyle(n, [&](xlsx::Style& st) {
          st.font.size = 9;
          st.font.color = color::kMuted;
          st.alignment = {"left", "center", true, 1};
        });
      }
      s.setRowHeight(row, height);
      if (l.tone == Tone::sub || l.tone == Tone::hero)
        for (int c = 1; c <= 3; ++c)
          s.restyle(row, c, [](xlsx::Style& st) { st.border.top = {"double", color::kOutline}; });
      if (l.tone == Tone::hero)
        for (int c = 1; c <= 3; ++c) s.restyle(row, c, [](xlsx::Style& st) { st.fill = color::kHeader; });
      ++row;
    }
    // row already points past the last line, hence row - 1.
    thinGrid(s, top, 1, row - 1, 3);
    outline(s, top, 1, row - 1, 3);
  }
  int signer = statementBlock(s, row + 2, 3, "위와 같이 지급 내역을 확인합니다.", o.madeOn,
                              {{"지급자", ""}, {"소득자", p.name}});
  placeSignature(s, signer, 3, o.signaturePng);
  row = signer + 2 + 2;
  sectionHeading(s, row, 3, "작성 안내");
  // The first note follows the share basis. In the floor wording, 10,001 won at 70% withholds
  // floor(3,000.3) = 3,000 and leaves 7,001.
  notesBlock(s, row + 1, 3,
             {p.shareBasis == "net" && p.basis != "none"
                  ? "정산분은 소수점까지 계산하고 마지막에 한 번만 반올림해요. 그래서 반올림된 지급 기준 금액에 지급률을 직접 "
                    "곱하면 1원 차이가 날 수 있어요."
                  : "정산분 = 총 원화 − floor(총 원화 × (1 − 지급률)).",
              "세금 방식은 받는 곳마다 달라요. 원천징수는 (정산분 + MC비 + 지원금), 부가세는 (정산분 + MC비)를 기준으로 하고 "
              "지원금·공제는 부가세 뒤에 더하고 빼요.",
              "금액이 음수(−)이면 빼는 금액이에요."});
  housePage(s, {.oneHigh = true});
}

// Columns are round, one per source, base, rate, share, tax and sum, so two sources make 8
// columns.
void fillRounds(xlsx::Worksheet& s, const engine::PayoutRow& p, const engine::BjRounds& br,
                const StatementOptions& o) {
  s.tabColor = color::kMoneyInk;
  std::vector<std::string> labels;
  // Columns come from the season total, so every round row uses the same set of sources in the
  // same order.
  for (const auto& src : br.total.sources) labels.push_back(src.label);
  std::string taxHeader = p.taxMode == "vat10" ? "부가세 (원)" : p.taxMode == "withholding33" ? "원천징수 (원)" : "세금 (원)";
  // The order must match what writeRoundFigures writes from column 2 on, with the share last.
  std::vector<std::string> headers = {"회차"};
  for (const auto& l : labels) headers.push_back(l + " (원)");
  for (const char* h : {"지급 기준 금액 (원)", "지급률 (%)", "정산분 (원)"}) headers.push_back(h);
  headers.push_back(taxHeader);
  headers.push_back("합계 (원)");
  int cols = int(headers.size());
  bool dated = false;
  // One dated round is enough to widen the first column for the whole table.
  for (const auto& r : br.rounds) dated |= o.roundDates.find(r.round) != nullptr;
  // Other columns follow their header length within 14 to 26: 12 characters give 20.4.
  for (int c = 1; c <= cols; ++c)
    s.setColumnWidth(c, c == 1 ? (dated ? 16 : 10)
                               : std::max(14.0, std::min(26.0, double(text::codePointCount(headers[size_t(c - 1)])) * 1.7)));
  std::string sub = p.name + (p.agency.empty() ? "" : " · " + p.agency) + " · " + p.taxModeLabel + " · 지급률 " +
                    format::percent(pctOf(p.rateBp)) + " · " +
                    (p.shareBasis == "net" ? "수수료 뺀 금액 기준" : "총 후원액 기준");
  titleBlock(s, cols, p.name + " 회차별 정산 내역", "회차별 정산 내역", sub);
  for (int c = 1; c <= cols; ++c) s.setText(4, c, headers[size_t(c - 1)]);
  styleHeaderRow(s, 4, 1, cols, 32);
  auto writeEntry = [&](int row, const engine::RoundEntry& e, const std::string& name, bool total) {
    s.restyle(s.setText(row, 1, name), [&](xlsx::Style& st) { st.alignment.horizontal = "center"; });
    int c = writeRoundFigures(s, row, 2, labels, e);
    // writeRoundFigures returns the next free column, so the share sits just before it.
    const int shareCol = c - 1;
    // Same signs as on the statement: withholding is subtracted, and any other mode takes vatKrw
    // as it stands.
    int64_t tax = p.taxMode == "withholding33" ? -e.withholdingKrw : e.vatKrw;
    int taxCol = c;
    moneyCell(s, row, c++, double(tax));
    // The total row stores its sum as a value; round rows add their share and tax cells. Neither
    // includes the MC fee, support or deductions, so this is not the transfer amount.
    if (total) {
      moneyCell(s, row, c, double(e.shareKrw + tax));
    } else {
      auto& f = s.setFormula(row, c, xlsx::cellRef(row, shareCol) + "+" + xlsx::cellRef(row, taxCol), double(e.shareKrw + tax));
      s.restyle(f, [&](xlsx::Style& st) {
        st.numFmt = numfmt::kMoney;
        st.alignment.horizontal = "right";
      });
    }
  };
  int row = 5;
  for (const auto& e : br.rounds) {
    std::string name = e.round;
    if (const std::string* d = o.roundDates.find(e.round)) name += " (" + format::koreanDate(*d) + ")";
    writeEntry(row, e, name, false);
    styleDataRow(s, row, 1, cols);
    ++row;
  }
  writeEntry(row, br.total, "합계", true);
  styleTotalRow(s, row, 1, cols);
  outline(s, 4, 1, row, cols);
  std::string note = "합계 줄은 시즌 전체를 한 번에 계산한 실제 지급 금액이에요.";
  // The sign is dropped, so a gap of −2 is reported as 2 won. No sentence is added when the rounds
  // add up exactly.
  if (br.roundingGap != 0)
    note += " 회차별 정산분은 회차마다 반올림해서, 더하면 합계와 " + wonText(std::llabs(br.roundingGap)) + "원 차이가 나요.";
  note += " MC비 · 지원금 · 공제는 시즌 단위라 「지급 명세」 시트에 있어요.";
  notesBlock(s, row + 2, cols, {note}, std::max(60, cols * 12));
  // Keeps the title and header rows in view while scrolling; row 4 also repeats on printed pages.
  s.frozenRows = 4;
  housePage(s, {.landscape = cols > 8, .printTitleRow = 4});
}

}  // namespace

// displayName appears only in the statement's title line; the name and payee lines come from the
// payout row. A null or empty rounds simply leaves out the second sheet.
void addPaymentSheets(xlsx::Workbook& book, const engine::PayoutRow& row, const engine::SettlementConfig& config,
                      const engine::BjRounds* rounds, const std::string& displayName, const StatementOptions& o) {
  std::string font = o.fontName.empty() ? kFontOther : o.fontName;
  xlsx::Worksheet& s = book.addSheet("지급 명세");
  fillStatement(s, row, config, displayName, o);
  // Finishing comes after filling, and the first sheet is complete before the second is added.
  finishSheet(s, font);
  if (rounds && !rounds->rounds.empty()) {
    xlsx::Worksheet& r = book.addSheet("회차별 정산");
    fillRounds(r, row, *rounds, o);
    finishSheet(r, font);
  }
}

// Payment sheets are added first, so they come before the donation sheets in the workbook.
xlsx::Workbook buildGroupPayoutWorkbook(const import::Group& group, const std::vector<const import::DonationRow*>& rows,
                                        const engine::PayoutRow& payout, const engine::SettlementConfig& config,
                                        const engine::BjRounds* rounds, const StatementOptions& o) {
  xlsx::Workbook book = newWorkbook(o.fontName.empty() ? kFontOther : o.fontName);
  addPaymentSheets(book, payout, config, rounds, groupDisplayName(group), o);
  addDonationSheets(book, group, rows, o);
  return book;
}

// For a payout without a donation group: passing null rounds leaves the statement as the sole
// sheet, titled with the payout's own name.
xlsx::Workbook buildPayoutOnlyWorkbook(const engine::PayoutRow& payout, const engine::SettlementConfig& config,
                                       const StatementOptions& o) {
  xlsx::Workbook book = newWorkbook(o.fontName.empty() ? kFontOther : o.fontName);
  addPaymentSheets(book, payout, config, nullptr, payout.name, o);
  return book;
}

}  // namespace tb::outputs
