/*
 * Builds self-contained Korean HTML pages that explain a settlement, either to a transfer
 * recipient (an agency or a single person) or to one BJ. Both builders look up their record, fail
 * with a message if it is not there, and then join the same pieces in order: head, a card with the
 * headline amount, the calculation, the explanatory bullets and foot. The amounts are the
 * engine's; the code here words them and chooses which lines apply. Some helpers return plain text
 * and others finished HTML, so each string has to be escaped exactly once on its way into the
 * page.
 */
#include "core/outputs/statement_pages.h"

#include <algorithm>
#include <cstdlib>

#include "core/engine/compute.h"
#include "core/format/korean.h"
#include "core/outputs/html_text.h"

namespace tb::outputs {
namespace {

using engine::pctOf;

// Embedded in the page so that it needs no separate stylesheet. Colours are variables that the
// dark scheme redefines, printing forces black on white, and the details rules show either the
// "open" or the "close" wording of a summary without any script.
constexpr const char* kStyle =
    ":root{color-scheme:light dark;--ink:#1a1f2b;--muted:#5b6472;--line:#e3e6ea;--card:#fff;--bg:#f6f7f9;--warn:#c2410c}"
    "@media (prefers-color-scheme:dark){:root{--ink:#e8eaee;--muted:#a3aab5;--line:#2c313a;--card:#1b1f26;--bg:#111418;--warn:#fb923c}}"
    "*{box-sizing:border-box}body{margin:0;background:var(--bg);color:var(--ink);font:15px/1.55 system-ui,-apple-system,"
    "'Apple SD Gothic Neo','Malgun Gothic',sans-serif}main{max-width:560px;margin:0 auto;padding:20px 16px 40px}"
    "h1{font-size:22px;margin:0 0 4px}h2{font-size:16px;margin:24px 0 8px}.sub,.foot,.note{color:var(--muted);font-size:13px}"
    ".card{background:var(--card);border:1px solid var(--line);border-radius:12px;padding:14px 16px;margin:12px 0}"
    ".total{font-size:28px;font-weight:700}.neg{color:var(--warn)}.row{display:flex;justify-content:space-between;gap:12px;"
    "padding:4px 0;border-bottom:1px dashed var(--line)}.row:last-child{border-bottom:0}.row b{white-space:nowrap}"
    "details summary{cursor:pointer;color:var(--muted);font-size:13px;margin-top:6px}ul{padding-left:18px}"
    "details[open] .closed,details:not([open]) .opened{display:none}"
    "@media print{body{background:#fff;color:#000}.card{break-inside:avoid;border-color:#999}}";

// The escaped form, for places that insert HTML directly, such as the value of row(). Labels and
// notes use format::won instead, because row() escapes those itself and they would otherwise be
// escaped twice.
std::string won(int64_t v) { return htmlEscape(format::won(v)); }

// Expects a ten-character year-month-day text; anything of another length is shown as it stands.
// Passing month and day through atoi drops the leading zero, so a month of "03" becomes "3월".
std::string longDate(const std::string& iso) {
  if (iso.size() != 10) return htmlEscape(iso);
  return iso.substr(0, 4) + "년 " + std::to_string(std::atoi(iso.substr(5, 2).c_str())) + "월 " +
         std::to_string(std::atoi(iso.substr(8, 2).c_str())) + "일";
}

// Label and note are plain text and are escaped here, while value is inserted as HTML and has to
// arrive escaped.
std::string row(const std::string& label, const std::string& value, const std::string& note = "") {
  std::string out = "<div class=\"row\"><span>" + htmlEscape(label);
  if (!note.empty()) out += "<br><span class=\"note\">" + htmlEscape(note) + "</span>";
  return out + "</span><b>" + value + "</b></div>";
}

std::string head(const std::string& name, const PageContext& c, const std::vector<const engine::PayoutRow*>& members) {
  // The subtitle starts with the title and adds each round the members took part in. Without round
  // data only the title remains.
  std::vector<std::string> sub = {c.title};
  if (c.rounds)
    for (const auto* m : members)
      if (const auto* br = c.rounds->find(m->name))
        for (const auto& r : br->rounds) {
          std::string label = r.round;
          if (const std::string* d = c.roundDates.find(r.round)) label += " " + format::shortDate(*d);
          // Members of an agency usually share rounds, so a label already in the list is skipped
          // and each round appears once, in order of first appearance.
          if (std::find(sub.begin(), sub.end(), label) == sub.end()) sub.push_back(label);
        }
  std::string joined;
  for (const auto& s : sub) joined += (joined.empty() ? "" : " · ") + s;
  // Leaves the body and main elements open; foot closes them, so a page needs both calls with the
  // content in between.
  return "<!DOCTYPE html>\n<html lang=\"ko\"><head><meta charset=\"utf-8\"><meta name=\"viewport\" "
         "content=\"width=device-width,initial-scale=1\"><meta name=\"robots\" content=\"noindex\"><title>" +
         htmlEscape(name + " 정산서 · " + c.title) + "</title><style>" + kStyle + "</style></head><body><main><h1>" +
         htmlEscape(name + " 정산서") + "</h1><div class=\"sub\">" + htmlEscape(joined) + "</div><div class=\"sub\">" +
         longDate(c.madeOn) + "에 만들었어요</div>";
}

std::string foot(const PageContext& c) {
  return "<p class=\"foot\">" + longDate(c.madeOn) +
         " 기준 숫자예요. 다르게 보이면 정산 담당자에게 알려 주세요.</p></main></body></html>\n";
}

// Returns plain text that the callers escape. A tax mode other than the two named here is
// described as having no tax.
std::string taxLine(const engine::PayoutRow& p) {
  if (p.taxMode == "vat10") return "세전 " + format::won(p.preTaxKrw) + " + 부가세 " + format::won(p.vatKrw);
  if (p.taxMode == "withholding33")
    return "세전 " + format::won(p.preTaxKrw) + " − 원천징수 " + format::won(p.incomeTax + p.localTax);
  return "세전 " + format::won(p.preTaxKrw) + " · 세금 없음";
}

// The fee percentage of a source line of the row ("" when the row has none).
std::string deductOf(const engine::PayoutRow& p, const std::string& label) {
  for (const auto& f : p.sourceLines)
    if (f.label == label) return format::percent(pctOf(f.deductBp));
  // A source that the row does not list is shown with a fee of zero percent.
  return format::percent(0);
}

// "{label} {pct}" plus " · 건당 {fee}원" for every distinct source of the net-basis rows.
std::string sourceFeeList(const std::vector<const engine::PayoutRow*>& rows) {
  std::vector<std::string> items;
  for (const auto* p : rows) {
    // Fixed payments and gross-basis rows are skipped, since fees play no part in their
    // calculation.
    if (p->basis == "none" || p->shareBasis != "net") continue;
    for (const auto& f : p->sourceLines) {
      std::string item = f.label + " " + format::percent(pctOf(f.deductBp));
      if (f.perCountKrw > 0) item += " · 건당 " + format::won(f.perCountKrw);
      // The whole text is compared, not just the label. A source charged 10% on one row and 12% on
      // another is therefore listed twice, once with each fee.
      if (std::find(items.begin(), items.end(), item) == items.end()) items.push_back(item);
    }
  }
  std::string out;
  for (const auto& i : items) out += (out.empty() ? "" : ", ") + i;
  return out;
}

// withNote: the row's own note closes the block (confirmation pages; the
// streamer page leaves it out).
std::string calculation(const engine::PayoutRow& p, const PageContext& c, const std::string& totalLabel,
                        int64_t total, bool withNote = false) {
  // The breakdown takes one of three forms: round by round when round data exists, by donation
  // source when it does not, or no breakdown for a fixed payment without rounds. Additions,
  // deductions, tax and the total follow in the same order for each form.
  std::string out;
  const engine::BjRounds* br = c.rounds ? c.rounds->find(p.name) : nullptr;
  bool fixed = p.basis == "none";
  bool net = p.shareBasis == "net";
  if (br && !br->rounds.empty()) {
    out += "<div class=\"card\">";
    for (const auto& r : br->rounds) {
      std::string name = r.round;
      if (const std::string* d = c.roundDates.find(r.round)) name += " · " + format::koreanDate(*d);
      // An empty value turns the line into a heading for the round.
      out += row(name, "");
      // The amount stays gross even on the net basis; the fee appears only in the label. A
      // donation of 100,000 labelled −10% leads to a round base of 90,000, and at a rate of 70% to
      // a share of 63,000.
      for (const auto& s : r.sources) out += row(net ? s.label + " −" + deductOf(p, s.label) : s.label, won(s.grossKrw));
      out += row(std::string(net ? "지급 기준 " : "총 후원액 ") + format::won(r.baseKrw) + " × " +
                     format::percent(pctOf(r.rateBp)),
                 won(r.shareKrw));
    }
    // Rounds are rounded one by one, the payment only once. If two rounds of 100.4 are each
    // rounded up to 101 they show 202, while the season's 200.8 gives 201. The gap can have either
    // sign, hence the absolute value.
    if (br->roundingGap != 0)
      out += "<p class=\"note\">회차마다 반올림해 더하면 정산분과 " + htmlEscape(format::won(std::llabs(br->roundingGap))) +
             " 차이가 나요. 지급은 시즌 전체를 한 번에 계산한 정산분으로 해요.</p>";
    out += "</div>";
  } else if (!fixed) {
    for (const auto& f : p.sourceLines) {
      if (!net) {
        out += row(f.label, won(f.grossKrw));
        continue;
      }
      // Spells out how the net amount arises: 100,000 − 10% − 100 per donation × 5 donations is
      // 89,500. The per-donation part appears only when such a fee exists.
      std::string note = format::won(f.grossKrw) + " − " + format::percent(pctOf(f.deductBp));
      if (f.perCountKrw > 0)
        note += " − 건당 " + format::won(f.perCountKrw) + " × " + std::to_string(f.count) + "건";
      out += row(f.label + " −" + format::percent(pctOf(f.deductBp)), won(f.netKrw), note);
    }
  }
  if (!fixed) {
    // The number of rounds is added to the label only when there is more than one.
    std::string label = br && br->rounds.size() > 1 ? "정산분 (" + std::to_string(br->rounds.size()) + "회차)" : "정산분";
    out += row(label, won(p.shareKrw),
               std::string(net ? "지급 기준 " : "총 후원액 ") + format::won(p.baseKrw) + " × " +
                   format::percent(pctOf(p.rateBp)));
  }
  if (p.mcFeeKrw != 0) out += row("+ MC비", won(p.mcFeeKrw), p.mcFeeNote);
  for (size_t i = 0; i < p.supports.size(); ++i) {
    const auto& l = p.supports[i];
    // Prizes are among the support lines as well. A line whose label and amount both match a prize
    // keeps its bare label; the others get the word for support added.
    bool prize = false;
    for (const auto& pr : p.prizes) prize |= pr.label == l.label && pr.amount == l.amount;
    out += row("+ " + (l.label.empty() ? std::string("지원") : l.label) + (prize ? "" : " 지원금"), won(l.amount));
  }
  for (const auto& l : p.deductions) out += row("− " + (l.label.empty() ? std::string("공제") : l.label), won(-l.amount));
  out += row("세전", won(p.preTaxKrw));
  // Collects the names of the amounts that form the tax base, for the notes below. VAT covers the
  // share and the MC fee; withholding also covers support, so it is added to a copy. If nothing
  // applies, the notes say "세전" instead.
  std::vector<std::string> parts;
  if (!fixed) parts.push_back("정산분");
  if (p.mcFeeKrw != 0) parts.push_back("MC비");
  std::string vatParts, whParts;
  for (const auto& s : parts) vatParts += (vatParts.empty() ? "" : " + ") + s;
  whParts = vatParts;
  if (p.supportTotal != 0) whParts += (whParts.empty() ? "" : " + ") + std::string("지원금");
  if (p.taxMode == "vat10")
    out += row("+ 부가세 10%", won(p.vatKrw),
               "(" + (vatParts.empty() ? std::string("세전") : vatParts) + " " + format::won(p.taxableKrw) + ") × 10%");
  // Shows the two taxes as one negative line and separately in the note, since they are rounded
  // separately and their sum can differ from 3.3% of the base.
  if (p.taxMode == "withholding33")
    out += row("− 원천징수 3.3%", won(-(p.incomeTax + p.localTax)),
               "소득세 " + format::won(p.incomeTax) + " + 지방소득세 " + format::won(p.localTax) + " · (" +
                   (whParts.empty() ? std::string("세전") : whParts) + " " + format::won(p.taxableKrw) + ") 기준");
  // The caller picks both wording and sign, so that this line repeats the headline amount of its
  // page or card.
  out += row(totalLabel, won(total));
  if (withNote && p.note && !p.note->empty())
    out += "<div class=\"note\">" + htmlEscape("비고 " + *p.note) + "</div>";
  return out;
}

std::string bullets(const std::vector<const engine::PayoutRow*>& rows, const engine::Recipient* agency,
                    const PageContext& c) {
  // Gathers over all rows which rules were used, so that each explanation is given once even when
  // an agency has many members.
  std::vector<std::string> items;
  bool net = false, gross = false, rounds = false, vat = false, wh = false;
  for (const auto* p : rows) {
    // The conditional picks which of the two flags to set. An agency with members on both bases
    // sets both and gets both explanations; fixed payments set neither.
    if (p->basis != "none") (p->shareBasis == "net" ? net : gross) = true;
    if (c.rounds)
      if (const auto* br = c.rounds->find(p->name)) rounds |= !br->rounds.empty();
    vat |= p->taxMode == "vat10";
    wh |= p->taxMode == "withholding33";
  }
  if (net) {
    std::string list = sourceFeeList(rows);
    items.push_back("지급 기준 = 후원 출처마다 수수료를 뺀 금액의 합이에요" + (list.empty() ? "" : " (" + list + ")") + ".");
    items.push_back("정산분 = 지급 기준 × 지급률. 소수점까지 계산하고 마지막에 한 번만 반올림해요.");
  }
  if (gross) items.push_back("정산분 = 총 후원액 × 지급률. 원 미만은 올려요.");
  if (rounds) items.push_back("회차별 정산분은 회차마다 반올림해 보여 드려요. 실제 지급은 시즌 전체를 한 번에 계산한 값이에요.");
  if (vat) items.push_back("부가세는 (정산분 + MC비)의 10%예요. 지원금 · 상금 · 공제에는 붙지 않아요.");
  // Cutting each tax separately matters. On a base of 1,234,567 the 3% part is 37,037 and becomes
  // 37,030, and the 0.3% part is 3,703 and becomes 3,700. Together that is 40,730, whereas cutting
  // 3.3% in one step would give 40,740.
  if (wh)
    items.push_back(
        "원천징수 3.3% = 소득세 3% + 지방소득세 0.3%. (정산분 + MC비 + 지원금) 기준이고 각각 10원 미만은 버려요.");
  // agency is null on pages for a single person, which skips the fee explanation.
  if (agency && agency->agencyFeeKrw != 0) {
    std::string rate = agency->agencyFeeParts.size() > 1 ? "BJ마다 정한 엔터피 %" : format::percent(pctOf(agency->agencyFeeBp));
    std::string s = "엔터피 = 소속 BJ 지급 기준 합계 × " + rate + ". 회사가 따로 드려요.";
    if (agency->agencyFeeP2pKrw > 0) s += " P2P 사이트 아이디(@사이트)로 받은 후원은 엔터피에서 빠져요.";
    items.push_back(s);
  }
  // Returns nothing at all, so the page does not end up with a heading over an empty list.
  if (items.empty()) return "";
  std::string out = "<h2>이렇게 계산했어요</h2><ul>";
  for (const auto& i : items) out += "<li>" + htmlEscape(i) + "</li>";
  return out + "</ul>";
}

std::string memberHeader(const engine::PayoutRow& p) {
  return p.basis == "none" ? "고정 지급" : "지급률 " + format::percent(pctOf(p.rateBp)) + " · " + p.taxModeLabel;
}

// Returns finished HTML, unlike memberHeader and taxLine, so callers insert it as it is. It is
// empty without donations and falls back to the gross total when no source lines exist.
std::string donationLine(const engine::PayoutRow& p) {
  if (p.donationCount <= 0) return "";
  std::string sources;
  for (const auto& f : p.sourceLines) sources += (sources.empty() ? "" : " · ") + f.label + " " + format::won(f.grossKrw);
  if (sources.empty()) sources = "총 후원 " + format::won(p.grossKrw);
  return "<div class=\"note\">" + htmlEscape("후원 " + std::to_string(p.donationCount) + "건 · " + sources) + "</div>";
}

}  // namespace

std::vector<const engine::PayoutRow*> bjPageRows(const engine::SettlementResult& result) {
  // The pointers refer to rows inside result and are valid only as long as it is kept unchanged. A
  // row with donations but a net pay of zero is included.
  std::vector<const engine::PayoutRow*> out;
  for (const auto& r : result.rows)
    if (!r.isUnassigned && !r.isRepresentative && (r.netPay != 0 || r.grossKrw > 0)) out.push_back(&r);
  return out;
}

Result<std::string> buildSharePage(const engine::SettlementResult& result, const std::string& name,
                                   const PageContext& c, const std::string& kind) {
  // An agency and a person can have the same name, and kind tells them apart. With an empty kind
  // the last recipient of that name is used.
  const engine::Recipient* rc = nullptr;
  for (const auto& r : result.recipients)
    if (r.name == name && (kind.empty() || r.kind == kind)) rc = &r;
  if (!rc)
    return fail("「" + name + "」은(는) 이체 목록에 없어요. 이체할 돈이 있는 곳만 확인용 페이지를 만들 수 있어요.");
  bool agency = rc->kind == "agency";
  // For an agency a row also has to name it as payee, so a listed member who is paid directly is
  // left out of the sums and cards.
  std::vector<const engine::PayoutRow*> members;
  for (const auto& row : result.rows)
    if (std::find(rc->members.begin(), rc->members.end(), row.name) != rc->members.end() &&
        (row.payee == rc->name || !agency))
      members.push_back(&row);
  std::string html = head(rc->name, c, members);
  // A negative transfer means money to be returned. The card then shows the amount without a sign,
  // and the label and colour carry the meaning.
  std::string label = rc->transferKrw < 0 ? "돌려받을 금액" : "이체 받을 금액";
  html += "<div class=\"card\"><div class=\"sub\">" + htmlEscape(label) + "</div><div class=\"total" +
          std::string(rc->transferKrw < 0 ? " neg" : "") + "\">" + won(std::llabs(rc->transferKrw)) + "</div><div class=\"sub\">" +
          htmlEscape(rc->account.empty() ? "계좌 미입력" : rc->account) + "</div>";
  if (!rc->bizNo.empty()) html += "<div class=\"sub\">" + htmlEscape("사업자번호 " + rc->bizNo) + "</div>";
  if (agency) {
    // Needed to split the agency's tax into the members' part and the fee's part. With 110,000 VAT
    // in total and 100,000 from the members, 10,000 is stated as VAT on the fee.
    int64_t memberVat = 0, memberWh = 0;
    for (const auto* m : members) {
      memberVat += m->vatKrw;
      memberWh += m->incomeTax + m->localTax;
    }
    html += row("소속 BJ " + std::to_string(members.size()) + "명 세전 합계", won(rc->preTaxKrw));
    if (rc->agencyFeeKrw != 0) {
      std::string note = "소속 BJ 지급 기준 " + engine::agencyFeeFormulaText(*rc, [](int64_t v) { return format::won(v); });
      if (rc->agencyFeeP2pKrw > 0) note += " (P2P 사이트 후원 " + format::won(rc->agencyFeeP2pKrw) + " 뺌)";
      html += row("+ 엔터피 " + engine::agencyFeeRateText(*rc), won(rc->agencyFeeKrw), note);
    }
    // Shown for an agency in this tax mode even at zero, and in any other mode once the amount is
    // not zero. The withholding line follows the same pattern.
    if (rc->taxMode == "vat10" || rc->vatKrw != 0)
      html += row("+ 부가세 10%", won(rc->vatKrw),
                  rc->agencyFeeKrw != 0 ? "소속 BJ 정산분 부가세 " + format::won(memberVat) + " + 엔터피 부가세 " +
                                              format::won(rc->vatKrw - memberVat)
                                        : "");
    if (rc->taxMode == "withholding33" || rc->withholdingKrw != 0)
      html += row("− 원천징수 3.3%", won(-rc->withholdingKrw),
                  rc->agencyFeeKrw != 0 ? "소속 BJ " + format::won(memberWh) + " + 엔터피 " +
                                              format::won(rc->withholdingKrw - memberWh)
                                        : "");
    html += row(label, won(rc->transferKrw));
    if (rc->note && !rc->note->empty()) html += "<div class=\"note\">" + htmlEscape("비고 " + *rc->note) + "</div>";
    html += "</div><h2>" + htmlEscape("소속 BJ " + std::to_string(members.size()) + "명") + "</h2>";
    // Only the first member's calculation starts unfolded, which keeps the page of a large agency
    // short while showing that the cards can be opened.
    bool firstMember = true;
    for (const auto* m : members) {
      html += "<div class=\"card\">" + row(m->name, won(m->netPay), memberHeader(*m)) + "<div class=\"note\">" +
              htmlEscape(taxLine(*m)) + "</div>" + donationLine(*m) + "<details" + (firstMember ? " open" : "") +
              "><summary><span class=\"closed\">계산 보기</span><span class=\"opened\">계산 접기</span></summary>" +
              calculation(*m, c, m->name + " 몫", m->netPay, true) + "</details></div>";
      firstMember = false;
    }
  } else {
    // Closes the headline card, which the agency branch leaves open longer for its sums.
    html += "</div>";
    if (!members.empty()) {
      // A single recipient's calculation is taken from the first matching row.
      const auto* m = members.front();
      html += "<div class=\"card\"><h2>계산 과정</h2><div class=\"note\">" + htmlEscape(memberHeader(*m)) + " · " +
              htmlEscape(taxLine(*m)) + "</div>" + donationLine(*m) +
              calculation(*m, c, label, rc->transferKrw < 0 ? -rc->transferKrw : rc->transferKrw, true) + "</div>";
    }
  }
  html += bullets(members, agency ? rc : nullptr, c);
  html += foot(c);
  return html;
}

Result<std::string> buildBjPage(const engine::SettlementResult& result, const std::string& name,
                                const PageContext& c) {
  // Searches the payout rows, not the recipients, so a BJ whose money goes to an agency still gets
  // a page.
  const engine::PayoutRow* p = nullptr;
  for (const auto& r : result.rows)
    if (r.name == name && !r.isUnassigned && !r.isRepresentative) p = &r;
  if (!p) return fail("「" + name + "」은(는) BJ 지급 목록에 없어요.");
  std::string html = head(p->name, c, {p});
  std::string label = p->netPay < 0 ? "돌려받을 금액" : "받을 금액";
  // The line under the amount says where the money goes: through the agency, to an account still
  // to be supplied, or to the account on record, tested in that order.
  html += "<div class=\"card\"><div class=\"sub\">" + htmlEscape(label) + "</div><div class=\"total" +
          std::string(p->netPay < 0 ? " neg" : "") + "\">" + won(std::llabs(p->netPay)) + "</div><div class=\"sub\">" +
          htmlEscape(p->paidToAgency     ? "소속 엔터 「" + p->payee + "」로 함께 보내요"
                     : p->account.empty() ? "받을 계좌를 정산 담당자에게 알려 주세요"
                                          : p->account) +
          "</div></div>";
  // Passes the unsigned amount so that the last line equals the headline, and leaves withNote off
  // so the row's own note stays out of the BJ's page.
  html += "<div class=\"card\"><h2>계산 과정</h2><div class=\"note\">" + htmlEscape(memberHeader(*p)) + " · " +
          htmlEscape(taxLine(*p)) + "</div>" + donationLine(*p) + calculation(*p, c, label, std::llabs(p->netPay)) +
          "</div>";
  html += bullets({p}, nullptr, c);
  html += foot(c);
  return html;
}

}  // namespace tb::outputs
