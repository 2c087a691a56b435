/*
 * Explains a transfer by replaying the settled figures as a column of sums and turning it into the
 * JSON sheet. explanationLines sends the recipient to the agency or the person builder, and both
 * collect their lines in Lines, which drops zero steps. The amounts come from the settlement
 * result rather than being computed again, so linesAddUp is a real check that rows and recipient
 * agree. transferExplanationSheet then derives the reason text, the badge and the footer from the
 * finished list, whose order matters because the check keeps a running total.
 */
#include "core/outputs/transfer_explanation.h"

#include <algorithm>

#include "core/engine/arith.h"
#include "core/engine/compute.h"
#include "core/format/korean.h"

namespace tb::outputs {
namespace {

using engine::PayoutRow;
using engine::Recipient;
using format::won;

std::string pct(engine::Bp bp) { return format::percent(engine::pctOf(bp)); }

struct Lines {
  std::vector<ExplanationLine> list;
  // Set once a + or − line has really been added; zero amounts leave it alone. personLines reads
  // it to decide on a subtotal.
  bool signedLine = false;
  // A + or − line, only when not zero.
  void add(std::string key, std::string label, int64_t krw, std::optional<std::string> note = std::nullopt) {
    if (krw == 0) return;
    list.push_back({std::move(key), std::move(label), krw < 0 ? -krw : krw, krw < 0 ? '-' : '+', std::move(note)});
    signedLine = true;
  }
  // Unlike add, this keeps zero and negative figures as they are, so the transfer line is present
  // even when nothing is sent.
  void total(std::string key, std::string label, int64_t krw, std::optional<std::string> note = std::nullopt) {
    list.push_back({std::move(key), std::move(label), krw, '=', std::move(note)});
  }
};

std::string withholdingLabel(const engine::SettlementResult& result) {
  const auto& entry = engine::withholdingEntry(result.config.payDate);
  // The local tax is a percentage of the income tax, not of the pay: 300 bp with a local part of
  // 10 gives 300 × 110 / 100 = 330 bp, shown as 3.3%.
  const engine::Bp combined = static_cast<engine::Bp>(
      engine::halfUpQuotient(static_cast<i128>(entry.incomeBp) * (100 + entry.localPctOfIncome), 100));
  return "원천징수 " + pct(combined);
}

// The withholding comes in as a positive amount and is negated here; callers must not negate it
// themselves.
void taxLines(Lines& out, const engine::SettlementResult& result, int64_t vat, int64_t withholding,
              std::optional<std::string> withholdingNote) {
  out.add("vat", "부가세 10%", vat);
  out.add("withholding", withholdingLabel(result), -withholding, std::move(withholdingNote));
}

// The list becomes a single noted line, which whyLine recognises by its length and returns as the
// reason.
void noBasis(Lines& out, const Recipient& r) {
  out.total("transfer", "이체액", r.transferKrw,
            r.transferKrw != 0 ? "계산 근거를 찾지 못했어요. 정산을 다시 계산해 주세요" : "보낼 돈이 없어요");
}

// "수수료 뺀 {base} × 지급률 {rate}% + MC비 …" for one member of an agency.
std::string memberFormula(const PayoutRow& row) {
  const bool fixed = row.basis == "none";
  std::string out = fixed ? "후원 연동 없음"
                    : row.shareBasis == "net"
                        ? "수수료 뺀 " + won(row.baseKrw) + " × 지급률 " + pct(row.rateBp)
                        : "후원 " + won(row.grossKrw) + " × 지급률 " + pct(row.rateBp);
  // supportTotal includes the prizes, so they are subtracted from the support item and shown once,
  // under their own label.
  const std::pair<const char*, int64_t> items[] = {{"MC비", row.mcFeeKrw},
                                                   {"지원금", row.supportTotal - row.prizeTotal},
                                                   {"직급 상금", row.prizeTotal},
                                                   {"차감", -row.deductionTotal}};
  std::string tail;
  for (const auto& [label, krw] : items) {
    if (krw == 0) continue;
    const std::string amount = won(krw < 0 ? -krw : krw);
    // After "후원 연동 없음" the first item opens the sum and takes no plus sign. An MC fee of 50,000
    // and a deduction of 10,000 read "후원 연동 없음 · MC비 50,000원 − 차감 10,000원".
    if (tail.empty() && fixed) tail = std::string(label) + " " + (krw < 0 ? won(krw) : amount);
    else tail += std::string(tail.empty() ? "" : " ") + (krw < 0 ? "− " : "+ ") + label + " " + amount;
  }
  if (tail.empty()) return out;
  return out + (fixed ? " · " : " ") + tail;
}

std::vector<ExplanationLine> agencyLines(const engine::SettlementResult& result, const Recipient& r) {
  Lines out;
  std::vector<const PayoutRow*> members;
  // The name alone is not enough: the row must also be paid through this very agency. Lines follow
  // the order of r.members.
  for (const auto& name : r.members)
    for (const auto& row : result.rows)
      if (row.name == name && row.paidToAgency && row.payee == r.name) members.push_back(&row);
  if (members.empty()) {
    noBasis(out, r);
    return out.list;
  }
  // A member with zero pre-tax pay gets no line but still counts towards members.size() below.
  for (const PayoutRow* row : members)
    out.add("member:" + row->name, row->name + " 세전 지급", row->preTaxKrw, memberFormula(*row));
  if (members.size() > 1) out.total("preTax", "소속 세전 지급 합계", r.preTaxKrw);
  out.add("agencyFee", "엔터피", r.agencyFeeKrw,
          engine::agencyFeeFormulaText(r, &format::won) + " · BJ 몫에서 빼지 않고 회사가 더 내요");
  taxLines(out, result, r.vatKrw, r.withholdingKrw, std::nullopt);
  out.total("transfer", "이체액", r.transferKrw);
  return out.list;
}

// Lists only sources that carry a fee, either a percentage or an amount per donation; empty when
// there are none, and the caller then drops the note.
std::string feeNote(const PayoutRow& row) {
  std::string out;
  for (const auto& s : row.sourceLines) {
    if (s.deductBp == 0 && s.perCountKrw == 0) continue;
    if (!out.empty()) out += ", ";
    out += s.label + " " + pct(s.deductBp);
    if (s.perCountKrw > 0) out += " · 건당 " + won(s.perCountKrw);
  }
  return out;
}

std::vector<ExplanationLine> personLines(const engine::SettlementResult& result, const Recipient& r) {
  Lines out;
  const PayoutRow* row = nullptr;
  // Rows paid through an agency are passed over, since their money belongs to the agency's
  // transfer. The pointer refers into result.rows.
  for (const auto& candidate : result.rows)
    if (candidate.name == r.name && candidate.payee == r.name && !candidate.paidToAgency) row = &candidate;
  if (!row) {
    noBasis(out, r);
    return out.list;
  }
  // The three lines telescope to the share: gross 100,000, base 90,000 and share 63,000 give =
  // 100,000, − 10,000, − 27,000.
  if (row->basis != "none" && (row->grossKrw != 0 || row->baseKrw != 0 || row->shareKrw != 0)) {
    std::string note;
    if (row->basisLabel != "후원 금액" && row->quantity != 0)
      note = row->basisLabel + " " + format::count(static_cast<double>(row->quantity)) + "개";
    int64_t count = 0;
    for (const auto& s : row->sourceLines) count += s.count;
    if (count != 0) note += (note.empty() ? "" : " · ") + format::count(static_cast<double>(count)) + "건";
    out.total("gross", "후원 수익", row->grossKrw, note.empty() ? std::nullopt : std::optional(note));
    // Any difference between the gross and the base is a fee, whatever the
    // basis, so that the lines always add up.
    const std::string fees = feeNote(*row);
    out.add("platformFee", "플랫폼 수수료", row->baseKrw - row->grossKrw, fees.empty() ? std::nullopt : std::optional(fees));
    std::string rateNote = row->rateFrom == "unset"
                               ? "지급률을 아직 정하지 않았어요"
                               : "회사 몫 " + format::percent(engine::pctOf(engine::kFullBp - row->rateBp));
    if (row->rateFrom == "season") rateNote += " · 시즌 기본 지급률";
    out.add("rate", "지급률 " + pct(row->rateBp) + " 적용", row->shareKrw - row->baseKrw, rateNote);
  } else if (row->shareKrw != 0) {
    out.add("share", "정산분", row->shareKrw);
  }
  out.add("mcFee", "MC비", row->mcFeeKrw, row->mcFeeNote.empty() ? std::nullopt : std::optional(row->mcFeeNote));
  // Every support line has the key "support" and every deduction line "deduction", so a key does
  // not identify one line.
  for (const auto& s : row->supports) out.add("support", s.label.empty() ? "지원금" : s.label, s.amount);
  for (const auto& d : row->deductions) out.add("deduction", d.label.empty() ? "차감" : d.label, -d.amount);
  // With a single line so far the subtotal would only repeat it, so it is left out.
  if (out.list.size() > 1 && out.signedLine) out.total("preTax", "세전 지급", row->preTaxKrw);
  taxLines(out, result, row->vatKrw, row->incomeTax + row->localTax,
           "소득세 " + won(row->incomeTax) + " · 지방소득세 " + won(row->localTax));
  out.total("transfer", "이체액", r.transferKrw);
  return out.list;
}

std::string valueText(const ExplanationLine& l) {
  if (l.sign == '+') return format::signedWon(l.amountKrw);
  if (l.sign == '-') return won(-l.amountKrw);
  return won(l.amountKrw);
}

std::string spokenText(const ExplanationLine& l) {
  if (l.sign == '+') return "더하기 " + won(l.amountKrw);
  if (l.sign == '-') return "빼기 " + won(l.amountKrw);
  return won(l.amountKrw);
}

}  // namespace

std::vector<ExplanationLine> explanationLines(const engine::SettlementResult& result, const Recipient& r) {
  return r.kind == "agency" ? agencyLines(result, r) : personLines(result, r);
}

// The last line must be an '=' line holding the transfer, so an empty list fails.
bool linesAddUp(const std::vector<ExplanationLine>& lines, int64_t transferKrw) {
  if (lines.empty() || lines.back().sign != '=' || lines.back().amountKrw != transferKrw) return false;
  int64_t running = 0;
  // An '=' line at the top sets the starting figure; later ones are only compared. A list that
  // opens with a signed line starts from zero. For = 100,000, − 37,000, = 63,000, − 2,079, =
  // 60,921 the running total meets both later '=' lines.
  for (size_t i = 0; i < lines.size(); ++i) {
    const auto& l = lines[i];
    if (l.sign == '+') running += l.amountKrw;
    else if (l.sign == '-') running -= l.amountKrw;
    else if (i == 0) running = l.amountKrw;
    else if (l.amountKrw != running) return false;
  }
  return true;
}

// The order of the tests decides the text: a lone noted line first, then a negative or zero
// transfer, and only for money really sent the largest deduction.
std::string whyLine(const std::vector<ExplanationLine>& lines, int64_t transferKrw) {
  if (lines.size() == 1 && lines[0].note) return *lines[0].note;
  if (transferKrw < 0) return "빼는 돈이 더 커서 " + won(-transferKrw) + "을 돌려받아야 해요.";
  if (transferKrw == 0) return "보낼 돈이 없어요.";
  // The strict comparison keeps the earlier line when two deductions are equal.
  const ExplanationLine* largest = nullptr;
  for (const auto& l : lines)
    if (l.sign == '-' && (!largest || l.amountKrw > largest->amountKrw)) largest = &l;
  if (largest) return largest->label + "에서 " + won(largest->amountKrw) + "이 가장 크게 빠졌어요.";
  return "빼는 돈 없이 그대로 보내요.";
}

Json transferExplanationSheet(const engine::SettlementResult& result, const Recipient& r,
                              const std::optional<std::string>& holdReason) {
  const auto lines = explanationLines(result, r);
  const bool agency = r.kind == "agency";
  Json list = Json::array();
  for (const auto& l : lines) {
    Json item{{"key", l.key},
              {"label", l.label},
              {"sign", std::string(1, l.sign)},
              {"amountKrw", l.amountKrw},
              {"value", valueText(l)},
              {"spoken", spokenText(l)},
              {"subtotal", l.sign == '='}};
    if (l.note) item["note"] = *l.note;
    list.push_back(std::move(item));
  }
  // A list from noBasis also passes, as its one line is the transfer itself; the line count is
  // what keeps the footer off such a sheet.
  const bool addsUp = linesAddUp(lines, r.transferKrw);
  Json sheet{{"title", r.name + " 이체액 계산"},
             {"side", agency ? "엔터 · 소속 " + std::to_string(r.members.size()) + "명" : std::string("개인")},
             {"heroLabel", "이체액"},
             {"transferKrw", r.transferKrw},
             {"transferText", won(r.transferKrw)},
             {"negative", r.transferKrw < 0},
             {"why", whyLine(lines, r.transferKrw)},
             {"lines", std::move(list)},
             {"addsUp", addsUp},
             {"subject", Json{{"name", r.name}, {"kind", agency ? "agency" : "bj"}}},
             {"assistant", Json{{"label", "비서로 고치기"}, {"draft", r.name + " "}}}};
  // An agency's sheet prints the agency's statement, as its line in the list does.
  if (agency) sheet["print"] = Json{{"label", "정산서 인쇄"}, {"target", {{"kind", "agency"}, {"name", r.name}}}};
  // The hold badge needs a positive transfer, so a held recipient with nothing to receive shows
  // none.
  if (holdReason && r.transferKrw > 0) sheet["badge"] = "보류 중 · " + *holdReason;
  if (lines.size() > 1) sheet["listName"] = r.name + " 이체액 계산 순서";
  // The footer promises the lines add up; it is left out when they do not.
  if (addsUp && lines.size() > 1) sheet["footer"] = "이 기기에서 계산한 값이에요. 위 줄을 차례로 더하고 빼면 이체액이 돼요.";
  return sheet;
}

}  // namespace tb::outputs
