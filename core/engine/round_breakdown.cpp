/*
 * Reruns the settlement on one round's donations at a time to show how each season share came
 * about, and sums up withheld tax per receiver. Rows are first split by round and regrouped, then
 * compute runs on each round's groups and its rows are collected by name. The season result,
 * computed beforehand by the caller, supplies the total line, and the difference between it and
 * the summed rounds is kept as a gap. The withholding report needs just a finished settlement
 * result.
 */
#include "core/engine/round_breakdown.h"

#include <map>

#include "core/engine/compute.h"
#include "core/engine/text_keys.h"

namespace tb::engine {
namespace {

using tb::import::DonationRow;
using tb::import::Group;

constexpr std::string_view kUnassignedName = "(미지정)";
constexpr std::string_view kGrossSource = "총 후원액";

// A missing column and a blank cell both give an empty string, which roundGroupsOf takes as "no
// round" and skips.
std::string roundOf(const DonationRow& row) {
  const std::string* r = row.passthrough.find(kRoundColumn);
  return r ? trimmed(*r) : "";
}

// The groups of one round's rows, in first-seen order.
std::vector<Group> groupsOf(const std::vector<const DonationRow*>& rows) {
  std::vector<Group> out;
  // Maps a group name to its index in out, not to a pointer, because push_back may move the
  // groups.
  std::map<std::string, size_t> at;
  for (const auto* r : rows) {
    auto it = at.find(r->group);
    if (it == at.end()) {
      Group g;
      g.name = r->group;
      g.isUnassigned = r->group == kUnassignedName;
      g.isRepresentative = r->representative;
      // The index is taken from out.size() before the push_back below; after it, the index would
      // point one past the new group.
      it = at.emplace(r->group, out.size()).first;
      out.push_back(std::move(g));
    }
    Group& g = out[it->second];
    g.totalAmount += r->amount;
    g.totalAmount2 += r->amount2;
    // Zero and negative rows change the sums but not the count: amounts 500 and -200 give a total
    // of 300 and a count of 1.
    if (r->amount > 0) ++g.count;
    auto& src = g.bySource[r->source];
    src.amount += r->amount;
    src.amount2 += r->amount2;
    if (r->amount > 0) ++src.count;
  }
  return out;
}

// Taxes follow from the share already stored in the entry, so shareKrw must be set first.
void setTaxes(RoundEntry& e, const std::string& mode, const WithholdingEntry& tax) {
  if (mode == "vat10") e.vatKrw = vatOf(e.shareKrw);
  if (mode == "withholding33") e.withholdingKrw = withholdingOf(e.shareKrw, tax).total();
}

}  // namespace

// byRound holds pointers into rows, which is enough because groupsOf copies what it needs before
// this returns. Rows whose round is not in the list are left out, and so are listed rounds without
// rows.
RoundGroups roundGroupsOf(const std::vector<DonationRow>& rows, const std::vector<std::string>& rounds) {
  std::map<std::string, std::vector<const DonationRow*>> byRound;
  for (const auto& r : rows) {
    std::string round = roundOf(r);
    if (!round.empty()) byRound[round].push_back(&r);
  }
  RoundGroups out;
  for (const auto& round : rounds) {
    auto it = byRound.find(round);
    if (it != byRound.end()) out.emplace_back(round, groupsOf(it->second));
  }
  return out;
}

RoundBreakdown roundBreakdown(const std::vector<DonationRow>& rows, const std::vector<std::string>& rounds,
                              const Rules& rules, const SettlementConfig& config, const SettlementResult& season) {
  return roundBreakdown(roundGroupsOf(rows, rounds), rules, config, season);
}

RoundBreakdown roundBreakdown(const RoundGroups& roundGroups, const Rules& rules, const SettlementConfig& config,
                              const SettlementResult& season) {
  RoundBreakdown out;
  if (roundGroups.empty()) return out;
  SettlementConfig cfg = config;
  // Cleared in a copy, so the runs per round leave these fees out while the caller's config keeps
  // them.
  cfg.mcFees.clear();
  const WithholdingEntry& tax = withholdingEntry(config.payDate);
  OrderedMap<std::vector<RoundEntry>> entries;
  for (const auto& [round, groups] : roundGroups) {
    SettlementResult r = compute(groups, rules, cfg, {});
    for (const auto& row : r.rows) {
      if (row.basis == "none") continue;
      RoundEntry e;
      e.round = round;
      // On a net basis the entry lists the row's source lines; otherwise one gross figure stands
      // for them.
      if (config.shareBasis == "net") {
        for (const auto& l : row.sourceLines) e.sources.push_back({l.label, l.grossKrw});
      } else {
        e.sources.push_back({std::string(kGrossSource), row.grossKrw});
      }
      e.baseKrw = row.baseKrw;
      e.rateBp = row.rateBp;
      e.shareKrw = row.shareKrw;
      setTaxes(e, row.taxMode, tax);
      entries[row.name].push_back(std::move(e));
    }
  }
  // Season rows decide who appears: a name found in some round but not here is dropped, and so is
  // a season row without round entries.
  for (const auto& row : season.rows) {
    if (row.basis == "none") continue;
    const auto* list = entries.find(row.name);
    if (!list || list->empty()) continue;
    BjRounds bj;
    bj.rounds = *list;
    bj.total.round = std::string(kTotalRound);
    int64_t sumShares = 0;
    for (const auto& e : bj.rounds) {
      sumShares += e.shareKrw;
      for (const auto& src : e.sources) {
        // Sources are merged by label, in the order the rounds first show them.
        auto hit = std::find_if(bj.total.sources.begin(), bj.total.sources.end(),
                                [&](const RoundSource& s) { return s.label == src.label; });
        if (hit == bj.total.sources.end())
          bj.total.sources.push_back(src);
        else
          hit->grossKrw += src.grossKrw;
      }
    }
    // Base, rate and share come from the season row, not from adding up the rounds, so the total
    // line agrees with the settlement itself.
    bj.total.baseKrw = row.baseKrw;
    bj.total.rateBp = row.rateBp;
    bj.total.shareKrw = row.shareKrw;
    setTaxes(bj.total, row.taxMode, tax);
    // Positive when the rounds add up to more: round shares of 51 and 51 against a season share of
    // 101 give a gap of 1.
    bj.roundingGap = sumShares - row.shareKrw;
    out[row.name] = std::move(bj);
  }
  return out;
}

// Works in two passes: recipients with withheld tax first, then rows paid to their own name that
// the first pass did not take in. The totals are summed from the finished lines, so they must come
// last.
WithholdingReport withholdingReport(const SettlementResult& result) {
  WithholdingReport w;
  const WithholdingEntry& tax = withholdingEntry(result.config.payDate);
  std::map<std::string, bool> counted;
  for (const auto& r : result.recipients) {
    if (r.withholdingKrw <= 0) continue;
    WithholdingLine line{r.name, r.kind, r.kind == "agency" ? r.members : std::vector<std::string>{}, 0, 0, 0};
    for (const auto& row : result.rows) {
      if (row.taxMode != "withholding33" || row.payee != r.name) continue;
      // A row counts toward a recipient when it is paid to that name and also belongs to its
      // members.
      if (std::find(r.members.begin(), r.members.end(), row.name) == r.members.end()) continue;
      line.paidKrw += row.taxableKrw;
      line.incomeTax += row.incomeTax;
      line.localTax += row.localTax;
      // Marks the row so the second pass does not report the same income again.
      counted[row.name] = true;
    }
    // An agency under withholding has its own fee taxed too, so the fee and its tax join the
    // members' amounts on its line.
    if (r.kind == "agency" && r.taxMode == "withholding33") {
      auto fee = withholdingOf(r.agencyFeeKrw, tax);
      line.paidKrw += r.agencyFeeKrw;
      line.incomeTax += fee.incomeTax;
      line.localTax += fee.localTax;
    }
    w.lines.push_back(std::move(line));
  }
  for (const auto& row : result.rows) {
    if (row.taxMode != "withholding33" || row.incomeTax + row.localTax <= 0) continue;
    if (row.payee != row.name || counted.count(row.name)) continue;
    w.lines.push_back({row.name, "individual", {}, row.taxableKrw, row.incomeTax, row.localTax});
  }
  w.people = static_cast<int64_t>(w.lines.size());
  for (const auto& l : w.lines) {
    w.paidKrw += l.paidKrw;
    w.incomeTax += l.incomeTax;
    w.localTax += l.localTax;
  }
  return w;
}

}  // namespace tb::engine
