/*
 * Turns one payout row into the texts of its detail sheet, then the sheet into JSON. streamerSheet
 * finds the row in the session's settled payout, and one helper builds each larger part from it:
 * headline, calculation, company share, round table and same-person links. The payout amounts are
 * taken from the settlement as already computed; sums made here, such as a round's sales, are for
 * display. The session is only read, so it must already hold a settlement. Optional parts that
 * don't apply stay empty and come out of toJson as null.
 */
#include "core/session/streamer_sheet.h"

#include <algorithm>
#include <cstdlib>

#include "core/format/korean.h"
#include "core/import/aliases.h"

namespace tb::session {
namespace {

using engine::PayoutRow;
using format::won;

std::string pct(engine::Bp bp) { return format::percent(engine::pctOf(bp)); }
std::string countText(int64_t n) { return format::count(static_cast<double>(n)); }

SheetLine line(std::string label, std::string value) { return {std::move(label), std::move(value)}; }
SheetLine total(std::string label, int64_t krw) { return {std::move(label), won(krw), true, krw < 0}; }

// The first matching case wins. Payment through an agency is tested before a negative net pay, so
// such a row names its payee even when money is owed back. The tax cases come last.
std::string heroLine(const PayoutRow& r) {
  if (r.paidToAgency) return r.payee + format::particle(r.payee, "으로/로") + " 모아 보내요 · " + r.taxModeLabel;
  if (r.netPay < 0) return "공제가 더 커서 " + won(-r.netPay) + "을 돌려받아야 해요";
  // A taxed mode whose tax came to nothing reads as untaxed rather than "0원을 뺐어요".
  const int64_t withheld = r.incomeTax + r.localTax;
  if (r.taxMode == "withholding33" && withheld > 0)
    return "세전 " + won(r.preTaxKrw) + "에서 원천징수 " + won(withheld) + "을 뺐어요";
  if (r.taxMode == "vat10" && r.vatKrw > 0) return "세전 " + won(r.preTaxKrw) + "에 부가세 " + won(r.vatKrw) + "을 더했어요";
  return "세금 없이 세전 금액 그대로 보내요";
}

// Writes the lines up to the payout rate in one of three shapes: a fixed or MC-only row gets one
// basis line and no rate; a net-based row lists each source after its fee; other rows show
// quantity, unit price and total.
void shareLines(const PayoutRow& r, engine::UnitWon u, int64_t unitKrw, std::vector<SheetLine>& out) {
  if (r.basis == "none") {
    out.push_back(line("계산 기준", r.isMcOnly ? "MC비만" : "고정 지급"));
    return;
  }
  if (r.shareBasis == "net") {
    for (const auto& s : r.sourceLines) {
      // The factor shown is what remains after the fee, so a 20% deduction reads as × 80%. The
      // per-donation charge is added only when there is one.
      std::string label = s.label + " " + won(s.grossKrw) + " × " + pct(engine::kFullBp - s.deductBp);
      if (s.perCountKrw > 0) label += " − " + countText(s.count) + "건 × " + won(s.perCountKrw);
      out.push_back(line(std::move(label), won(s.netKrw)));
    }
    out.push_back(line("지급 기준 금액 (수수료 뺀 금액)", won(r.baseKrw)));
  } else {
    out.push_back(line(r.basisLabel, countText(r.quantity) + format::unitWord(u.isOne() ? 1 : unitKrw)));
    if (!u.isOne()) out.push_back(line("수량 1개당", won(unitKrw)));
    out.push_back(line("총 원화", won(r.grossKrw)));
  }
  out.push_back(line("지급률", pct(r.rateBp)));
}

void taxLines(const PayoutRow& r, std::vector<SheetLine>& out) {
  if (r.taxMode == "withholding33") {
    std::string parts = "정산분";
    // The label names just the parts present: a row with an MC fee and no support reads 정산분 + MC비.
    if (r.mcFeeKrw != 0) parts += " + MC비";
    if (!r.supports.empty()) parts += " + 지원금";
    out.push_back(line("세금 기준 (" + parts + ")", won(r.taxableKrw)));
    out.push_back(line("소득세 3%", won(-r.incomeTax)));
    out.push_back(line("지방소득세 0.3%", won(-r.localTax)));
  } else if (r.taxMode == "vat10") {
    out.push_back(line(r.mcFeeKrw != 0 ? "부가세 10% (정산분 + MC비)" : "부가세 10%", format::signedWon(r.vatKrw)));
  } else {
    out.push_back(line("세금", "없음"));
  }
}

// The lines follow the order of the sum: the share, then additions and deductions up to the
// pre-tax pay, then tax, then net pay. The totals come from the row, so a new kind of item in the
// settlement needs its own line here or the list no longer adds up.
std::vector<SheetLine> calculation(const PayoutRow& r, engine::UnitWon u, int64_t unitKrw) {
  std::vector<SheetLine> out;
  shareLines(r, u, unitKrw, out);
  out.push_back(line("정산분", won(r.shareKrw)));
  if (r.mcFeeKrw > 0) out.push_back(line("MC비 (" + r.mcFeeNote + ")", format::signedWon(r.mcFeeKrw)));
  for (const auto& s : r.supports) out.push_back(line(s.label.empty() ? "지원금" : s.label, format::signedWon(s.amount)));
  for (const auto& d : r.deductions) out.push_back(line(d.label.empty() ? "공제" : d.label, won(-d.amount)));
  out.push_back(line("세전 지급", won(r.preTaxKrw)));
  taxLines(r, out);
  out.push_back(total("실이체액", r.netPay));
  return out;
}

std::vector<SheetLine> companyLines(const PayoutRow& r, const engine::SettlementResult& result) {
  const bool fees = !result.config.sourceFees.empty();
  std::string receipt = "회사 수령 (이 BJ 후원";
  if (fees) receipt += " · 수수료 뺀 금액";
  receipt += " × 환전율 " + pct(r.codeBp);
  if (r.codeFrom == "bj") receipt += " · 이 BJ 코드";
  else if (r.codeFrom == "agency") receipt += " · " + r.agency + " 코드";
  const auto& p2p = result.summary.p2p;
  // The P2P part is shown at the lower of the two rates: 70% for the row and 60% for P2P gives
  // 60%, while 50% and 60% gives 50%.
  if (p2p && p2p->on && !fees && r.p2pKrw > 0)
    receipt += " · P2P 사이트 후원 " + won(r.p2pKrw) + "은 " + pct(std::min(r.codeBp, p2p->codeBp));
  receipt += ")";
  std::vector<SheetLine> out{line(std::move(receipt), won(r.companyReceiptKrw)),
                             line("세전 지급", format::signedWon(-r.preTaxKrw))};
  if (r.agencyFeeShareKrw > 0) {
    std::string fee = "엔터피 (지급 기준 금액";
    // The difference between the two bases is what the fee leaves out: a base of 1,000,000 won and
    // a fee base of 800,000 show − 200,000 for P2P.
    if (r.agencyFeeBaseKrw != r.baseKrw) fee += " − P2P 사이트 후원 " + won(r.baseKrw - r.agencyFeeBaseKrw);
    fee += " × " + pct(r.agencyFeeBp) + ")";
    out.push_back(line(std::move(fee), format::signedWon(-r.agencyFeeShareKrw)));
  }
  out.push_back(total("회사 몫", r.companyShareKrw));
  return out;
}

// Used for each round and for the total. The cells must stay in the order of roundTable's columns
// after the first, with a third cell for the same two tax modes, or values land under the wrong
// heading.
SheetRoundRow roundRow(const engine::RoundEntry& e, const std::string& taxMode) {
  int64_t sales = 0;
  for (const auto& s : e.sources) sales += s.grossKrw;
  SheetRoundRow row{e.round, {won(sales), won(e.shareKrw)}};
  if (taxMode == "vat10") row.cells.push_back(won(e.vatKrw));
  else if (taxMode == "withholding33") row.cells.push_back(won(-e.withholdingKrw));
  return row;
}

std::optional<SheetRounds> roundTable(const PayoutRow& r, const engine::RoundBreakdown& breakdown) {
  const engine::BjRounds* bj = breakdown.find(r.name);
  if (!bj || bj->rounds.empty()) return std::nullopt;
  SheetRounds t;
  t.columns = {"회차", "매출", "정산분"};
  if (r.taxMode == "vat10") t.columns.push_back("부가세");
  else if (r.taxMode == "withholding33") t.columns.push_back("원천징수");
  for (const auto& e : bj->rounds) t.rows.push_back(roundRow(e, r.taxMode));
  t.total = roundRow(bj->total, r.taxMode);
  if (bj->roundingGap != 0)
    t.notes.push_back("회차마다 반올림해서 회차 정산분을 더하면 합계와 " + won(std::llabs(bj->roundingGap)) +
                      " 차이가 나요. 지급은 합계 기준이에요.");
  // A share total that differs from the pre-tax pay means season-wide items are in the row, which
  // the rounds don't carry.
  if (bj->total.shareKrw != r.preTaxKrw)
    t.notes.push_back("회차 줄은 정산분과 그 세금만이에요. MC비 · 지원금 · 공제는 시즌 단위라 위 계산 과정에만 들어가요.");
  return t;
}

// Decides both whether a row gets the same-person part and whether it is offered as a candidate on
// another row.
bool canMerge(const PayoutRow& r) { return !r.isRepresentative && !r.isUnassigned && !r.isMcOnly; }

SamePerson samePerson(const PayoutRow& r, const engine::SettlementResult& result, const Session& s,
                      engine::UnitWon u) {
  SamePerson p;
  for (const auto& other : result.rows)
    if (other.name != r.name && canMerge(other)) p.candidates.push_back(other.name);
  p.help = "고른 이름의 후원을 " + r.name + "에게 합쳐요. 지급률 · 세금 · 계좌는 " + r.name +
           " 기준이고, 다음 시즌 파일에도 그대로 합쳐요";
  // The interpretation is null when it failed. The saved aliases below are still listed then,
  // without donation counts or a skipped alias.
  const import::FileInterpretation* fi = s.derived.computed.get();
  const import::MergedInto* merged = fi ? fi->merged.find(r.name) : nullptr;
  auto mergedHere = [&](const std::string& name) {
    return merged && std::find(merged->names.begin(), merged->names.end(), name) != merged->names.end();
  };
  // Saved aliases come from the state and apply across files, so each is checked against what was
  // merged in this one.
  for (const auto& name : import::mergedInto(s.inputs.state.aliases, r.name))
    p.merged.push_back({name, mergedHere(name) ? "이 파일 후원을 합쳤어요" : "이 파일에는 없는 이름이에요"});
  if (merged && merged->count > 0)
    p.mergedDonations = "합친 후원 " + countText(merged->count) + "건 · " + won(engine::wonFloor(merged->units, u));
  if (const std::string* alias = fi ? fi->skippedAliases.find(r.name) : nullptr) {
    p.skippedAlias = *alias;
    p.skippedText = *alias + format::particle(*alias, "과/와") + " 같은 사람으로 저장돼 있지만, 이 파일에서 대표라 합치지 않았어요.";
  }
  return p;
}

Json linesJson(const std::vector<SheetLine>& lines) {
  Json out = Json::array();
  for (const auto& l : lines)
    out.push_back(Json{{"label", l.label}, {"value", l.value}, {"total", l.total}, {"negative", l.negative}});
  return out;
}

Json rowJson(const SheetRoundRow& r) { return Json{{"round", r.round}, {"cells", r.cells}}; }

// Keeps the key in the JSON with a null value when there is nothing, so the reader sees the same
// set of keys for each sheet.
template <class T>
Json orNull(const std::optional<T>& v) {
  return v ? Json(*v) : Json(nullptr);
}

}  // namespace

Result<StreamerSheet> streamerSheet(const Session& s, const std::string& name) {
  const auto& payout = s.derived.settled.payout;
  if (!payout) return fail("지급 계산이 꺼져 있어요. 「플랫폼」에서 지급 계산을 켜 주세요.");
  const auto& rows = payout->rows;
  auto it = std::find_if(rows.begin(), rows.end(), [&](const PayoutRow& r) { return r.name == name; });
  if (it == rows.end()) return fail("「" + name + "」 BJ를 이번 정산에서 찾지 못했어요. 화면을 새로 고쳐 주세요.");
  const PayoutRow& r = *it;
  const engine::UnitWon u = engine::UnitWon::of(payout->config.unitKrw);
  const int64_t unitKrw = static_cast<int64_t>(payout->config.unitKrw);

  StreamerSheet sheet;
  sheet.name = r.name;
  sheet.season = payout->config.season;
  sheet.index = it - rows.begin();
  sheet.count = static_cast<int64_t>(rows.size());
  // The index counts from 0 and the text from 1: index 0 of 12 rows reads 1 / 12. The neighbours
  // below stay empty at either end rather than wrapping round.
  sheet.position = std::to_string(sheet.index + 1) + " / " + std::to_string(sheet.count);
  if (it != rows.begin()) sheet.previous = std::prev(it)->name;
  if (std::next(it) != rows.end()) sheet.next = std::next(it)->name;
  sheet.netPay = r.netPay;
  sheet.netText = won(r.netPay);
  sheet.heroLine = heroLine(r);
  sheet.calculation = calculation(r, u, unitKrw);
  if (r.shareBasis == "net" && r.basis != "none")
    sheet.calculationNote =
        "정산분은 소수점까지 계산하고 마지막에 한 번 반올림해요. 반올림한 기준 금액에 다시 곱하면 1원 차이가 날 수 있어요.";
  sheet.company = companyLines(r, *payout);
  sheet.rounds = roundTable(r, s.derived.settled.rounds);
  if (canMerge(r)) sheet.samePerson = samePerson(r, *payout, s, u);
  if (r.paidToAgency)
    sheet.accountLine = "이체 계좌: " + (r.account.empty() ? std::string("엔터 계좌 미입력") : r.account) + " (" + r.payee + ")";
  if (!r.autoNotes.empty()) {
    std::string notes;
    for (const auto& n : r.autoNotes) notes += (notes.empty() ? "" : " · ") + n;
    sheet.autoNotes = "자동 메모: " + notes;
  }
  return sheet;
}

Json toJson(const StreamerSheet& s) {
  Json rounds = nullptr;
  if (s.rounds) {
    Json rows = Json::array();
    for (const auto& r : s.rounds->rows) rows.push_back(rowJson(r));
    rounds = Json{{"columns", s.rounds->columns}, {"rows", rows}, {"total", rowJson(s.rounds->total)}, {"notes", s.rounds->notes}};
  }
  Json same = nullptr;
  if (s.samePerson) {
    const SamePerson& p = *s.samePerson;
    Json merged = Json::array();
    for (const auto& m : p.merged) merged.push_back(Json{{"name", m.name}, {"status", m.status}});
    same = Json{{"candidates", p.candidates},         {"help", p.help},
                {"merged", merged},                   {"mergedDonations", orNull(p.mergedDonations)},
                {"skippedAlias", orNull(p.skippedAlias)}, {"skippedText", orNull(p.skippedText)}};
  }
  // The assistant entry has no field in the sheet; its draft is the name followed by a space.
  return Json{{"name", s.name},
              {"season", s.season},
              {"index", s.index},
              {"count", s.count},
              {"position", s.position},
              {"previous", orNull(s.previous)},
              {"next", orNull(s.next)},
              {"netPay", s.netPay},
              {"netText", s.netText},
              {"heroLine", s.heroLine},
              {"assistant", Json{{"label", "비서로 고치기"}, {"draft", s.name + " "}}},
              {"calculation", linesJson(s.calculation)},
              {"calculationNote", orNull(s.calculationNote)},
              {"company", linesJson(s.company)},
              {"rounds", rounds},
              {"samePerson", same},
              {"accountLine", orNull(s.accountLine)},
              {"autoNotes", orNull(s.autoNotes)}};
}

}  // namespace tb::session
