/*
 * Turns a computed settlement into printable pages of ready-formatted text. printPages assigns
 * document numbers, picks rows and recipients by target, lets a ledger builder fill the blocks of
 * each page, and writes the headers last, once the page count is known. Amounts come from the
 * engine's result, with a few sums added here, such as table footers and the contents total.
 * toJson then serializes the pages and works out from the cell text which table columns are
 * numeric. Helpers pass rows and recipients as pointers into the settlement, so it must stay alive
 * and unchanged while pages are built.
 */
#include "core/outputs/print_pages.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/engine/compute.h"
#include "core/engine/exchange_rate_label.h"
#include "core/format/korean.h"
#include "core/outputs/agency_statement.h"
#include "core/outputs/file_names.h"

namespace tb::outputs {
namespace {

using engine::pctOf;

constexpr const char* kSep = "  ·  ";

// The separator depends on whether anything has been written yet, so empty leading parts add none:
// {"", "a"} gives "a".
std::string joinedBy(const std::vector<std::string>& parts, const std::string& sep) {
  std::string out;
  for (const auto& p : parts) out += (out.empty() ? "" : sep) + p;
  return out;
}

std::string won(int64_t v) { return format::won(v); }
std::string pct(engine::Bp bp) { return format::percent(pctOf(bp)); }

// The numeric flag is read off the finished text, so "−5,000원" is marked and "(미입력)" is not. It is
// set after construction because value has been moved into l by then.
PrintLine line(std::string label, std::string value, std::string note = "", bool strong = false) {
  PrintLine l{std::move(label), std::move(value), std::move(note), strong, false};
  l.numeric = isPlainAmount(l.value);
  return l;
}

// The tax a row or recipient adds (+VAT) or keeps back (−withholding); "" for none.
std::string taxCell(int64_t vatKrw, int64_t withholdingKrw) {
  // VAT wins if both amounts are set. Withholding arrives as a positive amount and is shown
  // negative.
  if (vatKrw != 0) return format::signedWon(vatKrw);
  if (withholdingKrw != 0) return won(-withholdingKrw);
  return "";
}

// The MC fee counts as support: 100,000 support, 30,000 deductions and a 50,000 fee give 120,000.
int64_t supportsLessDeductions(const engine::PayoutRow& p) { return p.supportTotal - p.deductionTotal + p.mcFeeKrw; }

// Members an agency pays: its listed BJs whose payee is the agency itself.
std::vector<const engine::PayoutRow*> membersOf(const engine::SettlementResult& r, const engine::Recipient& rc) {
  // Both tests matter: a listed member whose payee is someone else is left out of the agency's
  // table and its totals. The pointers refer into r.rows.
  std::vector<const engine::PayoutRow*> out;
  for (const auto& row : r.rows)
    if (std::find(rc.members.begin(), rc.members.end(), row.name) != rc.members.end() && row.payee == rc.name)
      out.push_back(&row);
  return out;
}

const engine::Recipient* agencyNamed(const engine::SettlementResult& r, const std::string& name) {
  for (const auto& rc : r.recipients)
    if (rc.kind == "agency" && rc.name == name) return &rc;
  return nullptr;
}

// The unassigned row is skipped even when its name matches, so it can't be printed as a statement.
const engine::PayoutRow* bjNamed(const engine::SettlementResult& r, const std::string& name) {
  for (const auto& row : r.rows)
    if (!row.isUnassigned && row.name == name) return &row;
  return nullptr;
}

// Follows the calculation from gross to net pay, so the order of the lines is the order of the
// arithmetic. Tax, MC fee and note lines appear only when they have something to show, while the
// account line stays and reads "(미입력)" when empty.
std::vector<PrintBlock> streamerLedger(const engine::PayoutRow& p, const engine::RoundBreakdown* breakdown) {
  std::vector<PrintLine> ls;
  ls.push_back(line("총 후원", won(p.grossKrw), p.basisLabel));
  // The value is the net after the source's own deduction rate; the gross and the donation count
  // go into the note.
  for (const auto& f : p.sourceLines)
    ls.push_back(line("  " + f.label + " (−" + pct(f.deductBp) + ")", won(f.netKrw),
                      won(f.grossKrw) + " · " + format::count(double(f.count)) + "건"));
  ls.push_back(line("지급 기준 금액", won(p.baseKrw)));
  // Only a season default or an unset rate is explained; any other origin leaves the note empty.
  std::string rateNote = p.rateFrom == "season" ? "시즌 기본" : p.rateFrom == "unset" ? "아직 안 정함 (0%)" : "";
  ls.push_back(line("지급률", pct(p.rateBp), rateNote));
  ls.push_back(line("정산분", won(p.shareKrw), "", true));
  if (p.mcFeeKrw != 0) ls.push_back(line("MC비", won(p.mcFeeKrw), p.mcFeeNote));
  for (const auto& s : p.supports) ls.push_back(line("+ " + (s.label.empty() ? std::string("지원금") : s.label), won(s.amount)));
  // Deductions are stored as positive amounts and negated for display, as are the withheld taxes
  // below.
  for (const auto& d : p.deductions) ls.push_back(line("− " + (d.label.empty() ? std::string("공제") : d.label), won(-d.amount)));
  ls.push_back(line("세전 지급", won(p.preTaxKrw), "", true));
  ls.push_back(line("세금 방식", p.taxModeLabel, p.paidToAgency ? p.payee + " 기준" : ""));
  if (p.vatKrw != 0) ls.push_back(line("부가세 (10%)", won(p.vatKrw)));
  if (p.incomeTax + p.localTax != 0) ls.push_back(line("원천징수 (3.3%)", won(-(p.incomeTax + p.localTax))));
  ls.push_back(line("실이체액", won(p.netPay), p.netPay < 0 ? "공제가 더 큼. 회수 필요" : "", true));
  ls.push_back(line("받는 곳", p.payee.empty() ? p.name : p.payee));
  ls.push_back(line("이체 계좌", p.account.empty() ? "(미입력)" : p.account));
  if (p.note && !p.note->empty()) ls.push_back(line("비고", *p.note));
  if (!p.autoNotes.empty()) ls.push_back(line("자동 메모", joinedBy(p.autoNotes, " · ")));
  std::vector<PrintBlock> blocks{{std::move(ls), std::nullopt}};

  // The breakdown is optional and may not know this name; either way the statement is just the
  // ledger, without a rounds table.
  const engine::BjRounds* br = breakdown ? breakdown->find(p.name) : nullptr;
  if (br && !br->rounds.empty()) {
    PrintTable t{"회차별 정산", {"회차", "지급 기준 금액", "지급률", "정산분"}, {}, {}, {}};
    for (const auto& e : br->rounds) t.rows.push_back({e.round, won(e.baseKrw), pct(e.rateBp), won(e.shareKrw)});
    t.footer = {"합계", won(br->total.baseKrw), pct(br->total.rateBp), won(br->total.shareKrw)};
    blocks.push_back({{}, std::move(t)});
  }
  return blocks;
}

// Gives three blocks in page order: the agency's details, its member table, then the fee, tax and
// transfer lines.
std::vector<PrintBlock> agencyLedger(const engine::SettlementResult& r, const engine::Recipient& rc) {
  std::vector<PrintLine> head;
  head.push_back(line("세금 방식", rc.taxModeLabel));
  head.push_back(line("이체 계좌", rc.account.empty() ? "(미입력)" : rc.account));
  if (!rc.bizNo.empty()) head.push_back(line("사업자번호", rc.bizNo));
  if (rc.note && !rc.note->empty()) head.push_back(line("비고", *rc.note));

  PrintTable t{"소속 BJ", {"BJ", "총 후원", "지급 기준 금액", "지급률", "정산분", "지원·공제", "세전 지급"}, {}, {}, {}};
  // These totals cover just the rows shown in the table. The pre-tax line below the table is taken
  // from the recipient instead.
  int64_t gross = 0, base = 0, share = 0, extra = 0, preTax = 0;
  for (const auto* m : membersOf(r, rc)) {
    t.rows.push_back({m->name, won(m->grossKrw), won(m->baseKrw), pct(m->rateBp), won(m->shareKrw),
                      won(supportsLessDeductions(*m)), won(m->preTaxKrw)});
    gross += m->grossKrw;
    base += m->baseKrw;
    share += m->shareKrw;
    extra += supportsLessDeductions(*m);
    preTax += m->preTaxKrw;
  }
  // The rate cell stays blank because rates of different members do not add up to anything.
  t.footer = {"합계", won(gross), won(base), "", won(share), won(extra), won(preTax)};

  std::vector<PrintLine> tail;
  tail.push_back(line("소속 BJ 세전 합계", won(rc.preTaxKrw)));
  std::string feeNote = "지급 기준 금액 " + engine::agencyFeeFormulaText(rc, [](int64_t v) { return format::won(v); }) +
                        " (회사 부담)";
  // The P2P amount is spelled out only when positive, to explain why the fee base is smaller than
  // the members' base.
  if (rc.agencyFeeP2pKrw > 0) feeNote += " · P2P 사이트 후원 " + won(rc.agencyFeeP2pKrw) + " 뺌";
  tail.push_back(line("엔터피 (" + engine::agencyFeeRateText(rc) + ")", won(rc.agencyFeeKrw), feeNote));
  if (rc.vatKrw != 0) tail.push_back(line("부가세", won(rc.vatKrw)));
  if (rc.withholdingKrw != 0) tail.push_back(line("원천징수", won(-rc.withholdingKrw)));
  tail.push_back(line("실이체액", won(rc.transferKrw), rc.transferKrw < 0 ? "회수 필요" : "", true));
  return {{std::move(head), std::nullopt}, {{}, std::move(t)}, {std::move(tail), std::nullopt}};
}

// Half up to one decimal, the margin's display figure.
double oneDecimal(double v) { return std::floor(v * 10 + 0.5) / 10; }

// Gives the money summary, then a table of BJs, then a table of transfers. The staff flag affects
// only the first block.
std::vector<PrintBlock> seasonSummary(const engine::SettlementResult& r, bool staff) {
  const engine::Summary& s = r.summary;
  std::vector<PrintLine> ls;
  ls.push_back(line("총 후원 매출", won(s.revenueGrossKrw),
                    s.unownedKrw != 0 ? "주인 없는 후원 " + won(s.unownedKrw) + " 포함" : ""));
  ls.push_back(line("회사 수령액", won(s.companyReceiptKrw), engine::exchangeRateLabel(s.companyNetBp, s.codeGroups)));
  ls.push_back(line("BJ 지급 (세전)", won(-s.payoutPreTaxTotal),
                    s.prizeTotal != 0 ? "직급 상금 " + won(s.prizeTotal) + " 포함" : ""));
  if (s.agencyFeeTotal != 0) ls.push_back(line("엔터피", won(-s.agencyFeeTotal)));
  // Staff get neither the expenses nor the profit line; a new line that reveals profit belongs
  // inside this branch too.
  if (!staff) {
    ls.push_back(line("운영 지출", won(-s.expenseTotal)));
    // The margin is optional, and without one the profit line simply has no note.
    ls.push_back(line("회사 이익", won(s.profitKrw),
                      s.marginPct ? "이익률 " + format::percent(oneDecimal(*s.marginPct)) : "", true));
  }
  std::vector<PrintBlock> blocks{{std::move(ls), std::nullopt}};

  PrintTable bjs{"", {"BJ", "소속", "총 후원", "지급률", "정산분", "지원·공제", "세금", "실이체액", "비고"}, {}, {}, {}};
  for (const auto& p : r.rows) {
    if (p.isUnassigned) continue;
    // Figures that do not apply are left blank rather than worded, because numericColumns skips
    // blank cells and the column stays right-aligned.
    bjs.rows.push_back({p.name, p.agency.empty() ? "개인" : p.agency, p.isMcOnly ? "" : won(p.grossKrw),
                        p.basis == "none" ? "" : pct(p.rateBp), won(p.shareKrw), won(supportsLessDeductions(p)),
                        taxCell(p.vatKrw, p.incomeTax + p.localTax), won(p.netPay), p.note.value_or("")});
  }
  // Set after the loop because unassigned rows are skipped, so the count can be lower than
  // r.rows.size().
  bjs.caption = "BJ별 지급 · " + std::to_string(bjs.rows.size()) + "명";
  blocks.push_back({{}, std::move(bjs)});

  PrintTable transfers{"", {"받는 곳", "계좌", "세금", "이체액", "메모"}, {}, {}, {}};
  for (const auto& rc : r.recipients) {
    std::vector<std::string> memo;
    if (rc.note && !rc.note->empty()) memo.push_back(*rc.note);
    // Notes starting with "소속 " are dropped from the memo; an agency's members already stand
    // beside its name in the first column.
    for (const auto& n : rc.autoNotes)
      if (!n.starts_with("소속 ")) memo.push_back(n);
    std::string who = rc.kind == "agency" ? rc.name + " (엔터 · " + joinedBy(rc.members, ", ") + ")" : rc.name;
    transfers.rows.push_back({who, rc.account.empty() ? "(미입력)" : rc.account, taxCell(rc.vatKrw, rc.withholdingKrw),
                              won(rc.transferKrw), joinedBy(memo, " · ")});
  }
  transfers.caption = "이체 목록 · " + std::to_string(transfers.rows.size()) + "곳";
  blocks.push_back({{}, std::move(transfers)});
  return blocks;
}

// All three must be zero: a row without donations but with an MC fee or a negative net pay still
// gets its statement.
bool entirelyZero(const engine::PayoutRow& p) { return p.grossKrw == 0 && p.preTaxKrw == 0 && p.netPay == 0; }

// Goes through all BJs and then all agencies whatever the target is, including BJs with only
// zeros, so a statement printed alone is numbered from the same sequence as in the bundle. The
// "bj:" and "ag:" prefixes keep a BJ and an agency of the same name apart.
DocumentNumbers numbersOf(const engine::SettlementResult& r, const std::string& today) {
  DocumentNumbers n(today);
  for (const auto& row : r.rows)
    if (!row.isUnassigned) n.assign("bj:" + row.name);
  for (const auto& rc : r.recipients)
    if (rc.kind == "agency") n.assign("ag:" + rc.name);
  return n;
}

// The header stays empty here; printPages fills it once it knows how many pages there are.
PrintPage bjPage(const engine::PayoutRow& p, const DocumentNumbers& numbers, const PrintInput& in) {
  return {p.name + " 지급 명세서", numbers.of("bj:" + p.name), "", streamerLedger(p, in.breakdown), true};
}

PrintPage agencyPage(const engine::SettlementResult& r, const engine::Recipient& rc, const DocumentNumbers& numbers) {
  return {agencyDocumentTitle(rc.name), numbers.of("ag:" + rc.name), "", agencyLedger(r, rc), true};
}

// The cover of every statement: one row per page from page 2, and the total
// that pays an agency's BJs once, inside the agency's transfer.
PrintPage contentsPage(const std::vector<PrintPage>& statements,
                       const std::vector<const engine::PayoutRow*>& bjs,
                       const std::vector<const engine::Recipient*>& agencies, const PrintInput& in) {
  // Relies on statements holding the BJ pages in the order of bjs, followed by the agency pages in
  // the order of agencies; titles and document numbers are looked up by that position.
  PrintTable t{"", {"쪽", "문서", "문서번호", "실이체액"}, {}, {}, {}};
  int64_t total = 0;
  bool agencyPaid = false;
  // The contents page itself is page 1, so the first statement is page 2.
  size_t page = 2;
  for (size_t i = 0; i < bjs.size(); ++i, ++page) {
    const engine::PayoutRow& p = *bjs[i];
    // A BJ is left out of the total only if the paying agency is itself in this bundle; otherwise
    // no other row would carry that money. With BJ A at 300,000 inside an agency transfer of
    // 1,000,000 and BJ B at 200,000 paid directly, the total is 1,200,000.
    bool viaAgency = p.paidToAgency && std::any_of(agencies.begin(), agencies.end(),
                                                   [&](const engine::Recipient* a) { return a->name == p.payee; });
    std::string doc = statements[i].title + (viaAgency ? " (" + p.payee + format::particle(p.payee, "으로/로") + ")" : "");
    t.rows.push_back({std::to_string(page), doc, statements[i].docNo, won(p.netPay)});
    if (viaAgency) agencyPaid = true;
    else total += p.netPay;
  }
  for (size_t i = 0; i < agencies.size(); ++i, ++page) {
    // Agency pages start after the last BJ page.
    const PrintPage& s = statements[bjs.size() + i];
    t.rows.push_back({std::to_string(page), s.title, s.docNo, won(agencies[i]->transferKrw)});
    total += agencies[i]->transferKrw;
  }
  t.caption = "차례 · " + std::to_string(t.rows.size()) + "곳";
  t.footer = {"", "합계 (이체할 돈)", "", won(total)};
  if (agencyPaid) t.notes.push_back("엔터 소속 BJ 금액은 엔터 정산서 실이체액에 들어 있어 합계에서 뺐어요.");
  return {in.season + " 정산 명세서 묶음", "", "", {{{}, std::move(t)}}, false};
}

}  // namespace

// Strips one sign and then a required unit, and what remains must start with a digit and hold only
// digits, commas and dots. "−5,000원" passes; "1,234" fails for lack of a unit and "원" because
// nothing is left.
bool isPlainAmount(const std::string& v) {
  std::string_view s = v;
  if (s.starts_with("+") || s.starts_with("-")) s.remove_prefix(1);
  else if (s.starts_with("\u2212")) s.remove_prefix(3);
  std::string_view tail = s.ends_with("원") ? "원" : s.ends_with("%") ? "%" : "";
  if (tail.empty()) return false;
  s.remove_suffix(tail.size());
  if (s.empty() || s.front() < '0' || s.front() > '9') return false;
  return std::all_of(s.begin(), s.end(), [](char c) { return (c >= '0' && c <= '9') || c == ',' || c == '.'; });
}

std::string localDate(const std::string& ymd) {
  // Only the length and the two hyphens are checked; text of another shape is returned unchanged.
  if (ymd.size() != 10 || ymd[4] != '-' || ymd[7] != '-') return ymd;
  // Going through atoi drops the leading zero, so "04" becomes "4".
  return ymd.substr(0, 4) + ". " + std::to_string(std::atoi(ymd.substr(5, 2).c_str())) + ". " +
         std::to_string(std::atoi(ymd.substr(8, 2).c_str())) + ".";
}

// Fails with a message for the user when the named BJ or agency is not found or the target is
// unknown. Otherwise the pages are built without headers first and get them in one pass at the
// end.
Result<PrintPages> printPages(const engine::SettlementResult& r, const PrintInput& in) {
  DocumentNumbers numbers = numbersOf(r, in.today);
  std::vector<PrintPage> pages;
  if (in.target == "bj") {
    const engine::PayoutRow* p = bjNamed(r, in.name);
    if (!p) return fail("「" + in.name + "」은(는) BJ 지급 목록에 없어요.");
    pages.push_back(bjPage(*p, numbers, in));
  } else if (in.target == "agency") {
    const engine::Recipient* rc = agencyNamed(r, in.name);
    // An agency that pays none of its listed members is refused as well, since its member table
    // would be empty.
    if (!rc || membersOf(r, *rc).empty())
      return fail("「" + in.name +
                  "」은(는) 이체 목록에 있는 엔터가 아니에요. 시즌 설정에 엔터로 등록했는지, 소속 BJ 가 있는지 확인해 주세요.");
    pages.push_back(agencyPage(r, *rc, numbers));
  } else if (in.target == "statements") {
    std::vector<const engine::PayoutRow*> bjs;
    // All-zero BJs get no page here, though they did take part in the numbering above.
    for (const auto& p : r.rows)
      if (!p.isUnassigned && !entirelyZero(p)) bjs.push_back(&p);
    std::vector<const engine::Recipient*> agencies;
    for (const auto& rc : r.recipients)
      if (rc.kind == "agency") agencies.push_back(&rc);
    std::vector<PrintPage> statements;
    // BJs first, then agencies: contentsPage finds each page by this order.
    for (const auto* p : bjs) statements.push_back(bjPage(*p, numbers, in));
    for (const auto* rc : agencies) statements.push_back(agencyPage(r, *rc, numbers));
    pages.push_back(contentsPage(statements, bjs, agencies, in));
    // Moved only after the contents page has read the titles and numbers, which moving would
    // empty.
    for (auto& s : statements) pages.push_back(std::move(s));
  } else if (in.target == "all") {
    pages.push_back({in.season + " 정산 집계", "", "", seasonSummary(r, in.staff), false});
  } else {
    return fail("인쇄 대상(target)은 bj, agency, statements, all 가운데 하나여야 해요.");
  }

  std::vector<std::string> meta;
  if (!in.rounds.empty()) meta.push_back(joinedBy(in.rounds, " · "));
  meta.push_back(localDate(in.today) + " 출력");
  const std::string metaLine = joinedBy(meta, kSep);
  // A bundle page reads, for example, document number, season, rounds, "2025. 4. 1. 출력", then "2 /
  // 5". The last part is left out when there is a single page.
  for (size_t i = 0; i < pages.size(); ++i) {
    PrintPage& p = pages[i];
    std::string h;
    if (!p.docNo.empty()) h += "문서번호 " + p.docNo + kSep;
    // The summary already names the season in its title.
    if (in.target != "all") h += in.season + kSep;
    h += metaLine;
    if (pages.size() > 1) h += kSep + std::to_string(i + 1) + " / " + std::to_string(pages.size());
    p.header = std::move(h);
  }
  return PrintPages{std::move(pages)};
}

// Columns whose every filled cell is a plain amount, right-aligned like ledger amounts.
std::vector<bool> numericColumns(const PrintTable& t) {
  std::vector<bool> out;
  for (size_t c = 0; c < t.columns.size(); ++c) {
    // any keeps a column with no filled cell from counting as numeric.
    bool any = false, all = true;
    auto see = [&](const std::vector<std::string>& row) {
      // Blank cells and short rows have no say, so the empty rate cell in an agency's footer
      // leaves that column numeric. Page numbers such as "2" carry no unit, so their column is
      // not.
      if (c >= row.size() || row[c].empty()) return;
      any = true;
      all = all && isPlainAmount(row[c]);
    };
    for (const auto& r : t.rows) see(r);
    // The footer counts too: a word there makes the whole column non-numeric.
    see(t.footer);
    out.push_back(any && all);
  }
  return out;
}

// Each block becomes an object with either a "table" or a "lines" key. A block that has a table is
// written as the table alone, and any lines in it are ignored.
Json toJson(const PrintPages& pp) {
  Json pages = Json::array();
  for (const auto& p : pp.pages) {
    Json blocks = Json::array();
    for (const auto& b : p.blocks) {
      if (b.table) {
        const PrintTable& t = *b.table;
        Json table{{"caption", t.caption}, {"columns", t.columns}, {"numeric", numericColumns(t)}, {"rows", t.rows},
                   {"notes", t.notes}};
        // A table without a footer gets null rather than an empty array.
        table["footer"] = t.footer.empty() ? Json(nullptr) : Json(t.footer);
        blocks.push_back(Json{{"table", std::move(table)}});
        continue;
      }
      Json lines = Json::array();
      for (const auto& l : b.lines)
        lines.push_back(Json{{"label", l.label}, {"value", l.value}, {"note", l.note}, {"strong", l.strong},
                             {"numeric", l.numeric}});
      blocks.push_back(Json{{"lines", std::move(lines)}});
    }
    pages.push_back(Json{{"title", p.title}, {"docNo", p.docNo}, {"header", p.header}, {"blocks", std::move(blocks)},
                         {"signature", p.signature}});
  }
  return Json{{"pages", std::move(pages)}};
}

}  // namespace tb::outputs
