/*
 * Turns donation groups, payee rules and season settings into a settlement of rows, recipients,
 * summary figures and checks. Revenue is fixed first, then the company's receipt, then MC fees,
 * because rows need the MC shares. Finished rows are merged into recipients, agency fees are added
 * to those, and only then can account and tax checks read the final transfers. The steps share one
 * Season, which holds references and pointers into the caller's arguments and so must not outlive
 * the call. Money is rounded at set points, so the order of summing and rounding is part of the
 * result.
 */
#include "core/engine/compute.h"

#include <algorithm>
#include <map>
#include <set>

#include "core/base/jsnumber.h"
#include "core/engine/accounts.h"
#include "core/engine/p2p_sites.h"
#include "core/engine/settlement_checks.h"
#include "core/engine/source_fees.h"
#include "core/engine/text_keys.h"
#include "core/format/korean.h"
#include "core/text/unicode.h"

namespace tb::engine {
namespace {

using tb::import::Group;

std::string countText(int64_t n) { return format::count(static_cast<double>(n)); }
std::string pctText(Bp bp) { return jsNumberString(pctOf(bp)); }

// A group's sources; a group without them counts as one source named "".
SourceTotals sourcesOf(const Group& g) {
  if (!g.bySource.empty()) return g.bySource;
  SourceTotals s;
  s[""] = SourceTotal{g.totalAmount, g.totalAmount2, g.count};
  return s;
}

// Adds with sign 1 and takes away with −1. A source missing from the target is created at zero
// first, so a subtraction can leave a negative entry.
void addSources(SourceTotals& into, const SourceTotals& from, int sign = 1) {
  for (const auto& [k, v] : from) {
    auto& t = into[k];
    t.amount += sign * v.amount;
    t.amount2 += sign * v.amount2;
    t.count += sign * v.count;
  }
}

std::vector<Line> cleanLines(const std::vector<Line>& lines) {
  std::vector<Line> out;
  for (const auto& l : lines) {
    std::string label = trimmed(l.label);
    // A line goes only when it has neither an amount nor a label; a labelled zero and an
    // unlabelled amount both stay.
    if (l.amount == 0 && label.empty()) continue;
    out.push_back({label, l.amount});
  }
  return out;
}

int64_t sumLines(const std::vector<Line>& lines) {
  int64_t s = 0;
  for (const auto& l : lines) s += l.amount;
  return s;
}

struct SiteTally {
  int64_t units = 0;
  int64_t count = 0;
};

// Everything the steps share.
struct Season {
  const Rules& rules;
  const SettlementConfig& config;
  const FileFacts& facts;
  UnitWon u{};
  bool hasFees = false;
  Bp seasonBp = 0;
  std::map<std::string, const AgencyRecord*> agencies{};
  std::set<std::string> excluded{};
  std::vector<const Group*> groups{};
  bool p2pApplies = false;
  bool p2pSeparate = false;
  Bp capBp = kDefaultP2pCapBp;
  const WithholdingEntry* tax = nullptr;

  const AgencyRecord* agency(const std::string& name) const {
    auto it = agencies.find(trimmed(name));
    return it == agencies.end() ? nullptr : it->second;
  }
  const PayeeRule* rule(const std::string& name) const { return rules.find(name); }

  struct Code {
    Bp bp;
    std::string from;
  };
  // The performer's own rate beats the agency's, which beats the season's. On the net basis the
  // season rate applies to everyone, so no separate code groups arise there.
  Code codeOf(const std::string& name) const {
    if (config.shareBasis == "net") return {seasonBp, "season"};
    const PayeeRule* r = rule(name);
    if (r && r->codeBp) return {*r->codeBp, "bj"};
    if (r) {
      if (const AgencyRecord* a = agency(r->agency); a && a->codeBp) return {*a->codeBp, "agency"};
    }
    return {seasonBp, "season"};
  }

  // With fees, the net in 1/10000 won is multiplied by the rate and rounded half up once; without
  // fees, units are floored to won and the share is rounded up. At 50%, a net of 1000.5 won gives
  // 500, while 1001 won without fees gives 501.
  int64_t receipt(int64_t units, const SourceTotals* sources, Bp b) const {
    if (hasFees && sources) {
      auto lines = feeLines(*sources, u, config.sourceFees);
      return halfUpQuotient(netOfLines(lines) * b, static_cast<i128>(kSubWon) * kFullBp);
    }
    if (hasFees) {
      // Units without a source breakdown are charged as the "" source. The call recurses once,
      // since sources is then set.
      SourceTotals blank;
      blank[""] = SourceTotal{units, 0, 0};
      return receipt(units, &blank, b);
    }
    return rateShare(wonFloor(units, u), b);
  }

  // Sites of a name: from its donors' ids, else the file's per-group sites.
  std::map<std::string, SiteTally> sitesOf(const std::string& name, const Group* g) const {
    std::map<std::string, SiteTally> out;
    // Once a group lists donors, their ids decide alone, even if none yields a site; the file's
    // site table is not mixed in, which would count the same donations twice.
    if (g && !g->donors.empty()) {
      for (const auto& d : g->donors) {
        std::string site = siteOfDonorId(d.id);
        if (site.empty()) continue;
        out[site].units += d.amount;
        out[site].count += d.count;
      }
      return out;
    }
    if (facts.donorSitesByGroup)
      if (const auto* m = facts.donorSitesByGroup->find(name))
        for (const auto& [site, t] : *m) {
          // Different spellings may share one code, so their tallies are added up. Entries without
          // a code are skipped.
          std::string code = siteCode(site);
          if (code.empty()) continue;
          out[code].units += t.units;
          out[code].count += t.count;
        }
    return out;
  }

  int64_t p2pUnitsOf(const std::map<std::string, SiteTally>& sites) const {
    int64_t n = 0;
    for (const auto& [code, t] : sites)
      if (isP2pSite(code, config.p2pSiteRules)) n += t.units;
    return n;
  }
};

struct Participant {
  std::string name;
  int64_t units = 0;
  SourceTotals sources;
  const Group* group = nullptr;
};

struct CodeGroupAcc {
  Bp bp;
  std::vector<std::string> names;
  int64_t units = 0;
  SourceTotals sources;
};

std::vector<Line> rankPrizeLines(const Season& s, const std::string& name) {
  std::vector<Line> out;
  if (!s.facts.roundRanks || s.config.rankPrizes.empty()) return out;
  std::map<std::string, int64_t> prize;
  // emplace keeps the first amount when two prizes have the same trimmed label.
  for (const auto& l : s.config.rankPrizes) prize.emplace(trimmed(l.label), l.amount);
  for (const auto& [round, ranks] : *s.facts.roundRanks) {
    const std::string* label = ranks.find(name);
    if (!label) continue;
    std::string t = trimmed(*label);
    auto it = prize.find(t);
    // Blank ranks, ranks without a prize and zero prizes give no line, so an empty result means
    // that the name won nothing.
    if (t.empty() || it == prize.end() || it->second == 0) continue;
    std::string r = trimmed(round);
    out.push_back({(r.empty() ? "" : r + " ") + t + " 상금", it->second});
  }
  return out;
}

std::optional<Line> roundSupportLine(const Season& s, const std::string& name) {
  int64_t per = s.config.roundSupportKrw.value_or(0);
  const int64_t* n = s.facts.appearances.find(name);
  // Both a positive amount and at least one appearance are needed: 10,000 won with 3 appearances
  // gives a line of 30,000.
  if (per <= 0 || !n || *n <= 0) return std::nullopt;
  return Line{"회차당 지원금 " + countText(per) + "원 × " + std::to_string(*n) + "회", per * *n};
}

struct McShare {
  int64_t krw = 0;
  std::vector<std::string> notes;
};

// Works out one performer's row in dependency order: base and share, tax mode, extra lines, tax,
// payee, company receipt, agency fee, then notes and checks. mc may be null. With mcOnly the row
// has no donation share and no company receipt. Checks are appended to the shared list, so the
// order of calls sets their display order.
PayoutRow computeRow(const Season& s, const Group& g, bool mcOnly, const McShare* mc, std::vector<Check>& checks) {
  PayoutRow row;
  row.name = g.name;
  row.isRepresentative = g.isRepresentative;
  row.isUnassigned = g.isUnassigned;
  row.isMcOnly = mcOnly;
  const PayeeRule* own = s.rule(g.name);
  PayeeRule rule = own ? *own : defaultRule(g.isRepresentative || g.isUnassigned);
  row.basis = mcOnly || rule.basis == "none" ? "none" : "amount";
  const bool byAmount = row.basis == "amount";
  row.basisLabel = byAmount ? (s.u.isOne() ? "후원 금액" : "후원하트") : "고정(후원 연동 없음)";
  row.shareBasis = s.config.shareBasis;
  row.quantity = byAmount ? g.totalAmount : 0;
  row.grossKrw = wonFloor(row.quantity, s.u);
  row.donationCount = byAmount ? g.count : 0;

  Bp rate = 0;
  // A saved rate of 0% still counts as set and beats the season default, because the test is for
  // presence and not for value.
  if (rule.rateBp) {
    row.rateFrom = "bj";
    rate = *rule.rateBp;
  } else if (s.config.defaultRateBp) {
    row.rateFrom = "season";
    rate = *s.config.defaultRateBp;
  } else {
    row.rateFrom = "unset";
  }
  row.ruleSource = rule.rateBp ? "saved" : "default";
  // A fixed-basis row carries rate 0 even when a rate was found; rateFrom keeps its value, so the
  // notes below test byAmount too.
  row.rateBp = byAmount ? rate : 0;

  if (byAmount) {
    // On the net basis source fees come off before the share is taken; on the gross basis the
    // share comes straight from the floored gross and is rounded up.
    if (s.config.shareBasis == "net") {
      row.sourceLines = feeLines(sourcesOf(g), s.u, s.config.sourceFees);
      auto bs = baseAndShare(row.sourceLines, row.rateBp);
      row.baseKrw = bs.baseKrw;
      row.shareKrw = bs.shareKrw;
    } else {
      row.baseKrw = row.grossKrw;
      row.shareKrw = rateShare(row.baseKrw, row.rateBp);
    }
  }

  row.agency = trimmed(rule.agency);
  // An unregistered agency raises a check and leaves the pointer null, so the performer is paid
  // directly with their own tax mode and account.
  const AgencyRecord* agency = row.agency.empty() ? nullptr : s.agency(row.agency);
  if (!row.agency.empty() && !agency) checks.push_back(checks::unregisteredAgency(g.name, row.agency));

  // A registered agency's tax mode overrides the performer's, which overrides the season's. An
  // unknown mode falls back to "none".
  std::string mode = agency ? agency->taxMode : rule.taxMode ? *rule.taxMode : s.config.defaultTaxMode;
  row.taxMode = isTaxMode(mode) ? mode : "none";
  row.taxModeLabel = format::taxModeLabel(row.taxMode);

  if (mc) {
    row.mcFeeKrw = mc->krw;
    for (const auto& n : mc->notes) row.mcFeeNote += (row.mcFeeNote.empty() ? "" : " + ") + n;
  }
  row.supports = cleanLines(rule.supports);
  row.prizes = rankPrizeLines(s, g.name);
  row.prizeTotal = sumLines(row.prizes);
  // Prizes become part of the supports, so prizeTotal is already inside supportTotal and must not
  // be added to the pay again.
  row.supports.insert(row.supports.end(), row.prizes.begin(), row.prizes.end());
  if (byAmount)
    if (auto l = roundSupportLine(s, g.name)) row.supports.push_back(*l);
  row.supportTotal = sumLines(row.supports);
  row.deductions = cleanLines(rule.deductions);
  row.deductionTotal = sumLines(row.deductions);
  row.preTaxKrw = row.shareKrw + row.mcFeeKrw + row.supportTotal - row.deductionTotal;
  // Deductions lower the pay but not the taxable amount, and VAT leaves supports out. With share
  // 1,000,000, support 100,000 and deduction 50,000, withholding taxes 1,100,000 at 33,000 + 3,300
  // and pays 1,013,700; VAT taxes 1,000,000 and pays 1,150,000.
  row.taxableKrw = row.taxMode == "vat10" ? row.shareKrw + row.mcFeeKrw : row.shareKrw + row.mcFeeKrw + row.supportTotal;
  if (row.taxMode == "withholding33") {
    auto w = withholdingOf(row.taxableKrw, *s.tax);
    row.incomeTax = w.incomeTax;
    row.localTax = w.localTax;
  } else if (row.taxMode == "vat10") {
    row.vatKrw = vatOf(row.taxableKrw);
  }
  row.netPay = row.preTaxKrw + row.vatKrw - row.incomeTax - row.localTax;

  if (agency) {
    row.payee = agency->name;
    row.account = agency->account;
    row.bizNo = agency->bizNo;
  } else {
    row.payee = g.name;
    row.account = rule.account;
    row.bizNo = rule.bizNo;
  }
  row.note = rule.note;
  // An agency with the performer's own name is paid like an individual: its account and tax mode
  // apply, but no agency fee arises.
  row.paidToAgency = agency && agency->name != g.name;

  auto code = s.codeOf(g.name);
  row.codeBp = code.bp;
  row.codeFrom = code.from;
  int64_t p2pUnits = 0;
  if (s.p2pApplies && !mcOnly) p2pUnits = s.p2pUnitsOf(s.sitesOf(g.name, &g));
  if (mcOnly) {
    row.companyReceiptKrw = 0;
  } else if (s.p2pSeparate && !s.hasFees && p2pUnits > 0) {
    row.companyReceiptKrw = s.receipt(g.totalAmount - p2pUnits, nullptr, code.bp) +
                            s.receipt(p2pUnits, nullptr, std::min(code.bp, s.capBp));
  } else {
    // Uses the group's real total and not row.quantity, so a performer on fixed pay still brings
    // in the company's receipt.
    SourceTotals src = sourcesOf(g);
    row.companyReceiptKrw = s.receipt(g.totalAmount, &src, code.bp);
  }
  row.p2pKrw = byAmount ? wonFloor(p2pUnits, s.u) : 0;

  int64_t p2pLost = 0;
  if (row.paidToAgency) {
    int64_t base = row.baseKrw;
    // P2P donations earn no agency fee when they are kept separate. That setting requires the
    // gross basis, so both amounts are gross won and can be subtracted.
    if (s.p2pSeparate) base = std::max<int64_t>(0, base - row.p2pKrw);
    p2pLost = row.baseKrw - base;
    row.agencyFeeBaseKrw = base;
    if (rule.agencyFeeBp) {
      row.agencyFeeBp = *rule.agencyFeeBp;
      row.agencyFeeFrom = "bj";
    } else if (agency->feeBp) {
      row.agencyFeeBp = *agency->feeBp;
      row.agencyFeeFrom = "agency";
    } else {
      row.agencyFeeBp = s.config.defaultAgencyFeeBp.value_or(0);
      row.agencyFeeFrom = "season";
    }
    // Rounded per row for the company share shown on it. The fee actually paid is rounded once on
    // the agency's summed base: two bases of 105 at 10% show 11 + 11, but the agency gets 21.
    row.agencyFeeShareKrw = percentOf(base, row.agencyFeeBp);
  }
  row.companyShareKrw = row.companyReceiptKrw - row.preTaxKrw - row.agencyFeeShareKrw;

  if (byAmount && row.rateFrom == "season") row.autoNotes.push_back("지급률 시즌 기본 " + pctText(rate) + "%");
  if (byAmount && row.rateFrom == "unset") row.autoNotes.push_back("지급률 미정 (0%로 계산)");
  if (!row.prizes.empty()) row.autoNotes.push_back("직급 상금 " + countText(row.prizeTotal) + "원 포함");
  if (const auto* a = s.facts.assigned.find(g.name); a && a->count > 0)
    row.autoNotes.push_back("주인 없는 후원 " + countText(a->count) + "건 " + countText(wonFloor(a->units, s.u)) +
                            "원 지정");
  if (const auto* m = s.facts.merged.find(g.name); m && !m->names.empty()) {
    std::string names;
    for (const auto& n : m->names) names += (names.empty() ? "" : " · ") + n;
    row.autoNotes.push_back("같은 사람 " + names + " 후원 " + countText(m->count) + "건 " +
                            countText(wonFloor(m->units, s.u)) + "원 합침");
  }
  if (row.paidToAgency) row.autoNotes.push_back("엔터로 지급 (" + agency->name + ")");
  if (p2pLost > 0) row.autoNotes.push_back("P2P 사이트 후원 " + countText(p2pLost) + "원은 엔터피 없음");
  if (!row.paidToAgency && row.netPay > 0 && isBlank(row.account)) row.autoNotes.push_back("계좌 미입력");
  if (row.netPay < 0) row.autoNotes.push_back("공제 초과 · " + countText(-row.netPay) + "원 회수 필요");

  // The checks read finished row fields, so they come after the pay and rate are settled.
  if (auto c = checks::rateUnset(row)) checks.push_back(*c);
  if (auto c = checks::negativePay(row)) checks.push_back(*c);
  if (auto c = checks::unassignedGroup(row, wonFloor(g.totalAmount, s.u))) checks.push_back(*c);
  return row;
}

}  // namespace

SettlementResult compute(const std::vector<Group>& allGroups, const Rules& rules, const SettlementConfig& config,
                         const FileFacts& facts) {
  Season s{rules, config, facts};
  s.u = UnitWon::of(config.unitKrw);
  s.hasFees = !config.sourceFees.empty();
  s.seasonBp = config.companyNetBp;
  s.tax = &withholdingEntry(config.payDate);
  // The first agency wins when two names are equal after trimming.
  for (const auto& a : config.agencies) s.agencies.emplace(trimmed(a.name), &a);
  for (const auto& [name, t] : facts.excluded) s.excluded.insert(name);
  for (const auto& g : allGroups)
    if (!s.excluded.count(g.name)) s.groups.push_back(&g);
  // P2P handling needs both this platform and the gross basis; p2pSeparate further decides whether
  // those units get their own rate and lose the agency fee.
  s.p2pApplies = config.platform == "panda" && config.shareBasis == "gross";
  s.p2pSeparate = s.p2pApplies && config.p2pSeparate;
  s.capBp = config.p2pCodeBp.value_or(kDefaultP2pCapBp);

  SettlementResult result;
  result.config = config;
  Summary& sum = result.summary;
  auto& checkList = result.checks;

  // Revenue.
  int64_t tableUnits = 0;
  for (const auto* g : s.groups) tableUnits += g->totalAmount;
  const int64_t P = facts.revenueUnits.value_or(tableUnits);
  SourceTotals revenueSources;
  if (facts.revenueBySource) {
    revenueSources = *facts.revenueBySource;
  } else {
    for (const auto* g : s.groups) addSources(revenueSources, sourcesOf(*g));
    // A stated revenue that differs from the table is balanced under the "" source, so the sources
    // add up to P. The adjustment can be negative.
    if (P != tableUnits) revenueSources[""].amount += P - tableUnits;
  }
  const int64_t A = wonFloor(P, s.u);
  // N is the net in 1/10000 won. It starts as the floored gross and is replaced by the exact net
  // when source fees apply, so fractions of a won are not lost before the rate is applied.
  i128 N = static_cast<i128>(A) * kSubWon;
  sum.revenueUnits = P;
  sum.revenueGrossKrw = A;
  sum.revenueNetKrw = A;
  if (s.hasFees) {
    sum.revenueLines = feeLines(revenueSources, s.u, config.sourceFees);
    N = netOfLines(sum.revenueLines);
    sum.revenueNetKrw = halfUpQuotient(N, kSubWon);
  }
  const Bp B = s.seasonBp;
  sum.companyNetBp = B;

  // Participants, P2P totals and code groups.
  std::vector<Participant> participants;
  std::set<std::string> participantNames;
  for (const auto* g : s.groups) {
    participants.push_back({g->name, g->totalAmount, sourcesOf(*g), g});
    participantNames.insert(g->name);
  }
  // Names with revenue but no table group take part with a null group. Their units must still go
  // to the right code rate even though they get no row here.
  if (facts.revenueByGroup)
    for (const auto& [name, sources] : *facts.revenueByGroup) {
      if (participantNames.count(name) || s.excluded.count(name)) continue;
      Participant p{name, 0, sources, nullptr};
      for (const auto& [src, t] : sources) p.units += t.amount;
      participants.push_back(std::move(p));
      participantNames.insert(name);
    }
  std::map<std::string, SiteTally> seasonSites;
  int64_t p2pUnitsTotal = 0;
  // Keyed by the rate applied, so P2P units at the same rate are pooled and rounded once.
  std::map<Bp, int64_t> bookedP2p;
  int64_t bookedTotal = 0;
  std::vector<CodeGroupAcc> codeGroups;
  const bool bookCapped = s.p2pSeparate && !s.hasFees;
  for (const auto& p : participants) {
    auto code = s.codeOf(p.name);
    int64_t p2pUnits = 0;
    if (s.p2pApplies) {
      auto sites = s.sitesOf(p.name, p.group);
      for (const auto& [site, t] : sites) {
        seasonSites[site].units += t.units;
        seasonSites[site].count += t.count;
      }
      p2pUnits = s.p2pUnitsOf(sites);
      p2pUnitsTotal += p2pUnits;
      if (bookCapped && p2pUnits != 0) {
        bookedP2p[std::min(code.bp, s.capBp)] += p2pUnits;
        bookedTotal += p2pUnits;
      }
    }
    // Performers at the season rate stay in the remainder; the others are pooled by rate, in order
    // of first appearance.
    if (code.bp != B) {
      auto it = std::find_if(codeGroups.begin(), codeGroups.end(), [&](const CodeGroupAcc& c) { return c.bp == code.bp; });
      if (it == codeGroups.end()) {
        codeGroups.push_back({code.bp, {}, 0, {}});
        // push_back may move the vector's storage, so the iterator is taken again.
        it = codeGroups.end() - 1;
      }
      it->names.push_back(p.name);
      // P2P units booked separately are left out here, or they would be counted in both places.
      it->units += p.units - (bookCapped ? p2pUnits : 0);
      addSources(it->sources, p.sources);
    }
  }
  if (s.p2pApplies && facts.donorSitesByGroup) {
    bool hasUnassignedGroup = std::any_of(s.groups.begin(), s.groups.end(), [](const Group* g) { return g->isUnassigned; });
    for (const auto& [name, sites] : *facts.donorSitesByGroup) {
      // Participants have already added their sites above, so only names known from the site table
      // alone are tallied here.
      if (participantNames.count(name) || s.excluded.count(name)) continue;
      if (name.empty() && hasUnassignedGroup) continue;
      auto tallies = s.sitesOf(name, nullptr);
      for (const auto& [site, t] : tallies) {
        seasonSites[site].units += t.units;
        seasonSites[site].count += t.count;
      }
      int64_t n = s.p2pUnitsOf(tallies);
      p2pUnitsTotal += n;
      if (bookCapped && n != 0) {
        bookedP2p[B] += n;
        bookedTotal += n;
      }
    }
  }
  int64_t codeGroupUnits = 0;
  SourceTotals codeGroupSources;
  for (const auto& c : codeGroups) {
    CodeGroup out{c.bp, c.names, s.receipt(c.units, &c.sources, c.bp)};
    codeGroupUnits += c.units;
    addSources(codeGroupSources, c.sources);
    sum.codeGroups.push_back(std::move(out));
  }
  int64_t codeGroupReceipts = 0;
  for (const auto& c : sum.codeGroups) codeGroupReceipts += c.receiptKrw;

  // Company receipt.
  if (bookCapped && bookedTotal > 0) {
    sum.companyReceiptKrw = s.receipt(P - codeGroupUnits - bookedTotal, nullptr, B) + codeGroupReceipts;
    for (const auto& [bp, units] : bookedP2p) sum.companyReceiptKrw += s.receipt(units, nullptr, bp);
  } else if (!codeGroups.empty()) {
    // With source fees the remainder is worked out from these sources, without them from the
    // units, so both have to be reduced by the code groups.
    SourceTotals rest = revenueSources;
    addSources(rest, codeGroupSources, -1);
    sum.companyReceiptKrw = s.receipt(P - codeGroupUnits, &rest, B) + codeGroupReceipts;
  } else {
    sum.companyReceiptKrw = s.hasFees ? halfUpQuotient(N * B, static_cast<i128>(kSubWon) * kFullBp) : rateShare(A, B);
  }

  // Missing source column.
  {
    // all_of is true for an empty list, so having no sources at all also counts as blank.
    bool allBlank = std::all_of(revenueSources.begin(), revenueSources.end(),
                                [](const auto& e) { return isBlank(e.first); });
    auto m = matchFee("", config.sourceFees);
    if (auto c = checks::missingSourceColumn(s.hasFees, P, allBlank, m ? &config.sourceFees[*m] : nullptr, A))
      checkList.push_back(*c);
  }

  // MC fees.
  OrderedMap<McShare> mcShares;
  for (const auto& mc : config.mcFees) {
    if (mc.bp == 0) continue;
    const bool net = mc.basis == "net";
    i128 base = net ? N : static_cast<i128>(A) * kSubWon;
    // The scale cancels out: 1,000,000 won at 3% is 10^10 × 300 ÷ 10^8 = 30,000.
    int64_t amount = halfUpQuotient(base * mc.bp, static_cast<i128>(kSubWon) * kFullBp);
    std::string name = trimmed(mc.name);
    if (s.excluded.count(name)) continue;
    // A fee without a name raises a check but reaches neither a row nor mcFeeTotal, as there is
    // nobody to pay.
    if (name.empty()) {
      checkList.push_back(checks::mcWithoutName(mc.bp, amount));
      continue;
    }
    // Several fees for one name add up to one share; computeRow joins their notes with " + ".
    auto& share = mcShares[name];
    share.krw += amount;
    share.notes.push_back(std::string(net ? "수수료 뺀 매출" : "총 후원") + " " +
                          countText(net ? sum.revenueNetKrw : A) + "원 × " + pctText(mc.bp) + "%");
    sum.mcFeeTotal += amount;
  }

  // Rows.
  std::set<std::string> rowNames;
  for (const auto* g : s.groups) {
    result.rows.push_back(computeRow(s, *g, false, mcShares.find(g->name), checkList));
    rowNames.insert(g->name);
  }
  for (const auto& [name, share] : mcShares) {
    if (rowNames.count(name)) continue;
    // A host without a donation group gets a row from an empty group, which carries the fee and
    // any supports or prizes.
    Group g;
    g.name = name;
    result.rows.push_back(computeRow(s, g, true, &share, checkList));
    rowNames.insert(name);
  }
  if (facts.roundRanks) {
    for (const auto& [round, ranks] : *facts.roundRanks)
      for (const auto& [name, label] : ranks) {
        // Prize winners without donations or an MC fee still need a row. rankPrizeLines already
        // gathers the prizes of all rounds, so recording the name prevents a second row from a
        // later round.
        if (rowNames.count(name) || s.excluded.count(name) || rankPrizeLines(s, name).empty()) continue;
        Group g;
        g.name = name;
        result.rows.push_back(computeRow(s, g, false, nullptr, checkList));
        rowNames.insert(name);
      }
  }

  // Excluded performers and units outside the table.
  if (!facts.excluded.empty()) {
    std::vector<std::string> names;
    for (const auto& [name, t] : facts.excluded) names.push_back(name);
    std::vector<std::string> sorted;
    for (size_t i : text::koSortOrder(names)) sorted.push_back(names[i]);
    for (const auto& name : sorted) {
      const auto* t = facts.excluded.find(name);
      checkList.push_back(checks::excludedPerformer(name, t->count, wonFloor(t->units, s.u)));
    }
    result.excluded = sorted;
  }
  if (auto c = checks::outsideTable(P, tableUnits, s.u)) checkList.push_back(*c);

  // Recipients.
  std::map<std::string, size_t> agencyAt;
  for (const auto& row : result.rows) {
    if (row.paidToAgency) {
      // Not null here: paidToAgency is set only when this same lookup succeeded in computeRow.
      const AgencyRecord* a = s.agency(row.agency);
      auto it = agencyAt.find(a->name);
      if (it == agencyAt.end()) {
        Recipient r;
        r.name = a->name;
        r.kind = "agency";
        r.taxMode = a->taxMode;
        r.taxModeLabel = format::taxModeLabel(a->taxMode);
        r.agencyFeeBp = a->feeBp ? *a->feeBp : config.defaultAgencyFeeBp.value_or(0);
        r.account = a->account;
        r.bizNo = a->bizNo;
        r.note = a->note;
        // The index is stored before the push and not a pointer, because the vector may move as
        // recipients are added.
        it = agencyAt.emplace(a->name, result.recipients.size()).first;
        result.recipients.push_back(std::move(r));
      }
      Recipient& r = result.recipients[it->second];
      r.members.push_back(row.name);
      r.preTaxKrw += row.preTaxKrw;
      r.agencyFeeBaseKrw += row.agencyFeeBaseKrw;
      int64_t p2p = row.baseKrw - row.agencyFeeBaseKrw;
      r.agencyFeeP2pKrw += p2p;
      r.vatKrw += row.vatKrw;
      r.withholdingKrw += row.incomeTax + row.localTax;
      r.transferKrw += row.netPay;
      // Members with the same fee rate share one part, so each rate's base is summed before
      // rounding.
      auto part = std::find_if(r.agencyFeeParts.begin(), r.agencyFeeParts.end(),
                               [&](const AgencyFeePart& p) { return p.bp == row.agencyFeeBp; });
      if (part == r.agencyFeeParts.end()) {
        r.agencyFeeParts.push_back({row.agencyFeeBp, {}, 0, 0, 0});
        part = r.agencyFeeParts.end() - 1;
      }
      part->members.push_back(row.name);
      part->baseKrw += row.agencyFeeBaseKrw;
      part->p2pKrw += p2p;
    } else if (row.netPay != 0) {
      Recipient r;
      r.name = row.payee;
      r.kind = "individual";
      r.members = {row.name};
      r.taxMode = row.taxMode;
      r.taxModeLabel = row.taxModeLabel;
      r.account = row.account;
      r.bizNo = row.bizNo;
      r.note = row.note;
      r.preTaxKrw = row.preTaxKrw;
      r.vatKrw = row.vatKrw;
      r.withholdingKrw = row.incomeTax + row.localTax;
      r.transferKrw = row.netPay;
      result.recipients.push_back(std::move(r));
    }
  }

  // Agency fees and their taxes.
  for (auto& r : result.recipients) {
    if (r.kind != "agency") continue;
    std::vector<AgencyFeePart> kept;
    for (auto& p : r.agencyFeeParts)
      if (p.baseKrw != 0 || p.p2pKrw != 0) kept.push_back(std::move(p));
    // Dropping empty parts may leave none; one zero part with all members is put back so that the
    // formula text still has something to show.
    if (kept.empty()) kept.push_back({r.agencyFeeBp, r.members, 0, 0, 0});
    r.agencyFeeParts = std::move(kept);
    for (auto& p : r.agencyFeeParts) {
      p.feeKrw = percentOf(p.baseKrw, p.bp);
      r.agencyFeeKrw += p.feeKrw;
    }
    // A single remaining part sets the displayed rate, which may come from a performer's rule and
    // not from the agency.
    if (r.agencyFeeParts.size() == 1) r.agencyFeeBp = r.agencyFeeParts[0].bp;
    // The fee is taxed apart from the members' pay, whose taxes are already in transferKrw. A fee
    // of 200,000 adds 220,000 under VAT, but 193,400 under withholding after 6,000 + 600.
    if (r.taxMode == "vat10") {
      r.feeVatKrw = vatOf(r.agencyFeeKrw);
      r.vatKrw += r.feeVatKrw;
      r.transferKrw += r.agencyFeeKrw + r.feeVatKrw;
    } else if (r.taxMode == "withholding33") {
      auto w = withholdingOf(r.agencyFeeKrw, *s.tax);
      r.feeIncomeTax = w.incomeTax;
      r.feeLocalTax = w.localTax;
      r.withholdingKrw += w.total();
      r.transferKrw += r.agencyFeeKrw - w.total();
    } else {
      r.transferKrw += r.agencyFeeKrw;
    }
  }

  // Recipient remarks and account checks.
  std::vector<AccountHolder> holders;
  // Recipients with nothing to receive are left out, so an account shared with one of them raises
  // no check.
  for (const auto& r : result.recipients)
    if (r.transferKrw > 0 && !isBlank(r.account)) holders.push_back({r.name, r.account});
  auto shared = sharedAccounts(holders);
  for (auto& r : result.recipients) {
    if (r.kind == "agency") {
      r.autoNotes.push_back("소속 " + countText(static_cast<int64_t>(r.members.size())) + "명 합산");
      if (r.agencyFeeP2pKrw > 0)
        r.autoNotes.push_back("P2P 사이트 후원 " + countText(r.agencyFeeP2pKrw) + "원은 엔터피 없음");
    }
    if (auto c = checks::noAccount(r)) {
      r.autoNotes.push_back("계좌 미입력");
      checkList.push_back(*c);
    }
    if (r.transferKrw < 0) r.autoNotes.push_back("회수 필요 (공제 초과)");
    for (auto& c : checks::accountTrouble(r)) checkList.push_back(std::move(c));
    if (r.transferKrw > 0 && !isBlank(r.account))
      if (const auto* others = shared.find(r.name)) checkList.push_back(checks::sharedAccount(r, *others));
  }

  // Tax checks.
  for (const auto& r : result.recipients) {
    if (auto c = checks::individualWithoutTax(r)) checkList.push_back(*c);
    if (auto c = checks::agencyFeeWithheld(r)) checkList.push_back(*c);
  }
  for (const auto& row : result.rows)
    if (auto c = checks::prizeWithheld(row)) checkList.push_back(*c);

  // Summary.
  int64_t rowNet = 0, feeVat = 0, feeWithheld = 0;
  // Row taxes are summed here and the taxes on agency fees are added below. The recipients' own
  // VAT and withholding totals hold both, so using them as well would count the row taxes twice.
  for (const auto& row : result.rows) {
    sum.payoutPreTaxTotal += row.preTaxKrw;
    sum.vatTotal += row.vatKrw;
    sum.withholdingTotal += row.incomeTax + row.localTax;
    sum.prizeTotal += row.prizeTotal;
    sum.companyShareTotal += row.companyShareKrw;
    rowNet += row.netPay;
  }
  for (const auto& r : result.recipients) {
    sum.agencyFeeTotal += r.agencyFeeKrw;
    feeVat += r.feeVatKrw;
    feeWithheld += r.feeIncomeTax + r.feeLocalTax;
  }
  sum.vatTotal += feeVat;
  sum.withholdingTotal += feeWithheld;
  // Equals the sum of transferKrw over the recipients, since the rows left without a recipient
  // have a net pay of zero.
  sum.netTransferTotal = rowNet + sum.agencyFeeTotal + feeVat - feeWithheld;
  sum.expenses = cleanLines(config.expenses);
  sum.expenseTotal = sumLines(sum.expenses);
  // Pay is counted before tax because withheld tax is still part of its cost; the VAT added on top
  // is left out.
  sum.profitKrw = sum.companyReceiptKrw - sum.payoutPreTaxTotal - sum.agencyFeeTotal - sum.expenseTotal;
  // Without a positive receipt there is no meaningful ratio, and the test also avoids dividing by
  // zero.
  if (sum.companyReceiptKrw > 0)
    sum.marginPct = static_cast<double>(sum.profitKrw) / static_cast<double>(sum.companyReceiptKrw) * 100;
  sum.unownedKrw = wonFloor(std::max<int64_t>(0, facts.unownedUnits.value_or(0)), s.u);

  // P2P summary.
  if (s.p2pApplies) {
    bool any = p2pUnitsTotal > 0;
    for (const auto& [code, t] : seasonSites)
      if ((t.units != 0 || t.count != 0) && (code != kKakaoCode || isP2pSite(code, config.p2pSiteRules))) any = true;
    if (any) {
      P2pSummary p;
      p.on = s.p2pSeparate;
      p.codeBp = s.capBp;
      for (const auto& [code, t] : seasonSites) {
        if (t.units == 0 && t.count == 0) continue;
        P2pSite site{code, siteLabel(code), std::string(siteKind(code)), isP2pSite(code, config.p2pSiteRules),
                     config.p2pSiteRules.contains(code), t.units, wonFloor(t.units, s.u), t.count};
        if (site.p2p) {
          p.units += t.units;
          p.count += t.count;
        }
        // Counts unknown sites that no rule has settled yet, whether or not they are treated as
        // P2P.
        if (site.kind == "unknown" && !site.ruled) ++p.unconfirmed;
        p.sites.push_back(std::move(site));
      }
      std::stable_sort(p.sites.begin(), p.sites.end(), [](const P2pSite& a, const P2pSite& b) {
        // Larger sites come first, and equal amounts are ordered by code to keep the list stable
        // between runs.
        return a.units != b.units ? a.units > b.units : a.site < b.site;
      });
      p.krw = wonFloor(p.units, s.u);
      // In tenths of a percent: 250 of 2,000 units gives 125, meaning 12.5%.
      p.shareTenths = P > 0 ? roundDiv(p.units * 1000, P) : 0;
      for (const auto& r : result.recipients) {
        if (r.kind != "agency") continue;
        int64_t full = 0;
        // The fee as it would be with P2P included, less the real one. A part with base 600,000
        // and P2P 400,000 at 10% saves 100,000 − 60,000 = 40,000.
        for (const auto& part : r.agencyFeeParts) full += percentOf(part.baseKrw + part.p2pKrw, part.bp);
        p.agencyFeeSavedKrw += full - r.agencyFeeKrw;
      }
      sum.p2p = std::move(p);
    }
  }
  return result;
}

// Writes one term per fee part. The caller passes the money formatter, and a recipient without
// parts gives an empty text.
std::string agencyFeeFormulaText(const Recipient& r, std::string (*money)(int64_t)) {
  std::string out;
  for (const auto& p : r.agencyFeeParts)
    out += (out.empty() ? "" : " + ") + money(p.baseKrw) + " × " + pctText(p.bp) + "%";
  return out;
}

std::string agencyFeeRateText(const Recipient& r) {
  // With several rates no single percentage is true for the agency, so a fixed phrase replaces the
  // number.
  if (r.agencyFeeParts.size() > 1) return "BJ마다";
  return pctText(r.agencyFeeBp) + "%";
}

}  // namespace tb::engine
