/*
 * Runs a settlement for an interpreted donation file and compares it with what-if changes or a
 * saved baseline. readComputed rebuilds the interpretation from JSON, and prepareFile condenses it
 * into round groups and site tallies so that the bulky rows and donors can be dropped. settle then
 * derives facts for the selected rounds, computes the payout and builds the round and withholding
 * views from it. preview and baselineDelta go through the same compute with other rules or config,
 * leaving the given state untouched.
 */
#include "core/engine/settle_session.h"

#include <algorithm>
#include <set>

#include "core/engine/compute.h"
#include "core/engine/p2p_sites.h"
#include "core/engine/round_breakdown.h"
#include "core/engine/source_fees.h"
#include "core/engine/state_ops.h"

namespace tb::engine {
namespace {

using tb::import::DonationRow;
using tb::import::Group;

int64_t integer(const Json& j, const char* key) {
  auto it = j.find(key);
  if (it == j.end() || !it->is_number()) return 0;
  return it->is_number_integer() ? it->get<int64_t>() : static_cast<int64_t>(it->get<double>());
}

std::string textOf(const Json& j, const char* key) {
  auto it = j.find(key);
  return it != j.end() && it->is_string() ? it->get<std::string>() : "";
}

// Returns a reference into j, or to one shared empty object, so callers can chain lookups and loop
// over a missing member with no passes. j must outlive the result.
const Json& memberOr(const Json& j, const char* key) {
  static const Json empty = Json::object();
  if (!j.is_object()) return empty;
  auto it = j.find(key);
  return it == j.end() ? empty : *it;
}

SourceTotals readSources(const Json& j) {
  SourceTotals out;
  if (!j.is_object()) return out;
  for (const auto& [k, v] : j.items()) out[k] = SourceTotal{integer(v, "amount"), integer(v, "amount2"), integer(v, "count")};
  return out;
}

OrderedMap<UnitTally> readTallies(const Json& j) {
  OrderedMap<UnitTally> out;
  if (!j.is_object()) return out;
  for (const auto& [k, v] : j.items()) out[k] = UnitTally{integer(v, "units"), integer(v, "count")};
  return out;
}

std::vector<std::string> readStrings(const Json& j) {
  std::vector<std::string> out;
  if (!j.is_array()) return out;
  for (const auto& s : j)
    if (s.is_string()) out.push_back(s.get<std::string>());
  return out;
}

// No list at all selects every round, while an empty list selects none.
bool selected(const std::optional<std::vector<std::string>>& rounds, const std::string& round) {
  return !rounds || std::find(rounds->begin(), rounds->end(), round) != rounds->end();
}

// The pointer refers into fi and lasts as long as its groups are not changed.
const Group* findGroup(const FileInterpretation& fi, const std::string& name) {
  for (const auto& g : fi.result.groups)
    if (g.name == name) return &g;
  return nullptr;
}

}  // namespace

// Rebuilds the interpretation field by field, with absent numbers and texts falling back to zero
// or empty. Rows and donors are restored in full here; prepareFile is what later reduces them.
FileInterpretation readComputed(const Json& c) {
  FileInterpretation fi;
  const Json& result = memberOr(c, "result");
  for (const auto& gj : memberOr(result, "groups")) {
    Group g;
    g.name = textOf(gj, "name");
    g.isRepresentative = gj.value("isRepresentative", false);
    g.isUnassigned = gj.value("isUnassigned", false);
    g.count = integer(gj, "count");
    g.uniqueSubjects = integer(gj, "uniqueSubjects");
    g.totalAmount = integer(gj, "totalAmount");
    g.totalAmount2 = integer(gj, "totalAmount2");
    g.bySource = readSources(memberOr(gj, "bySource"));
    for (const auto& dj : memberOr(gj, "donors")) {
      tb::import::Donor d;
      d.rank = integer(dj, "rank");
      d.id = textOf(dj, "id");
      d.nick = textOf(dj, "nick");
      d.amount = integer(dj, "amount");
      d.amount2 = integer(dj, "amount2");
      d.count = integer(dj, "count");
      // The donor sheets show each donor's share and per-source amounts.
      if (auto it = dj.find("sharePct"); it != dj.end() && it->is_number()) d.sharePct = it->get<double>();
      // Amounts per source are kept just when stored as integers; other values are skipped, not
      // rounded.
      for (const auto& [k, v] : memberOr(dj, "bySource").items())
        if (v.is_number_integer()) d.bySource[k] = v.get<int64_t>();
      g.donors.push_back(std::move(d));
    }
    fi.result.groups.push_back(std::move(g));
  }
  for (const auto& rj : memberOr(c, "rows")) {
    DonationRow r;
    r.group = textOf(rj, "group");
    // The donation detail sheet lists these per row.
    r.rowIndex = integer(rj, "rowIndex");
    r.groupRaw = textOf(rj, "groupRaw");
    r.rank = textOf(rj, "rank");
    r.subjectId = textOf(rj, "subjectId");
    r.subjectNick = textOf(rj, "subjectNick");
    // timestamp and score are assigned when present with the expected type; otherwise they keep
    // their defaults, so an absent score is not turned into a 0 here.
    if (auto it = rj.find("timestamp"); it != rj.end() && it->is_string()) r.timestamp = it->get<std::string>();
    if (auto it = rj.find("score"); it != rj.end() && it->is_number_integer()) r.score = it->get<int64_t>();
    const Json& flags = memberOr(rj, "flags");
    if (flags.is_object()) {
      r.flags.corrected = flags.value("corrected", false);
      r.flags.negativeScore = flags.value("negativeScore", false);
    }
    r.amount = integer(rj, "amount");
    r.amount2 = integer(rj, "amount2");
    r.source = textOf(rj, "source");
    r.representative = rj.value("representative", false);
    // Text columns are carried over by name. The round column is among those looked up here later,
    // so without them roundGroupsOf would find no rounds.
    for (const auto& [k, v] : memberOr(rj, "passthrough").items())
      if (v.is_string()) r.passthrough[k] = v.get<std::string>();
    fi.rows.push_back(std::move(r));
  }
  fi.totalUnits = integer(c, "totalUnits");
  fi.sourceTotals = readSources(memberOr(c, "sourceTotals"));
  for (const auto& [k, v] : memberOr(c, "groupSources").items()) fi.groupSources[k] = readSources(v);
  for (const auto& [k, v] : memberOr(c, "groupSites").items()) fi.groupSites[k] = readTallies(v);
  fi.rounds = readStrings(memberOr(c, "rounds"));
  for (const auto& uj : memberOr(c, "unassigned")) {
    tb::import::UnassignedEntry u;
    u.key = textOf(uj, "key");
    u.round = textOf(uj, "round");
    u.amount = integer(uj, "amount");
    u.source = textOf(uj, "source");
    u.assignedTo = textOf(uj, "assignedTo");
    fi.unassigned.push_back(std::move(u));
  }
  // Nested as round, then name, then label; labels that are not text are passed over.
  for (const auto& [round, ranks] : memberOr(c, "fileRanks").items())
    for (const auto& [name, label] : ranks.items())
      if (label.is_string()) fi.fileRanks[round][name] = label.get<std::string>();
  for (const auto& [round, names] : memberOr(c, "roundBjs").items()) fi.roundBjs[round] = readStrings(names);
  for (const auto& [name, m] : memberOr(c, "merged").items())
    fi.merged[name] = tb::import::MergedInto{readStrings(memberOr(m, "names")), integer(m, "count"), integer(m, "units")};
  fi.excluded = readTallies(memberOr(c, "excluded"));
  // What the export's unit and platform checks read.
  if (auto it = c.find("unitKrw"); it != c.end() && it->is_number_integer()) fi.unitKrw = it->get<int64_t>();
  // Left unset when the member is missing or an empty object, which keeps "no information" apart
  // from a use with zero counts.
  if (const Json& sd = memberOr(c, "streamDonate"); sd.is_object() && !sd.empty()) {
    tb::import::StreamDonateUse use;
    // An empty text is treated like a missing one, so detected and used keep their defaults.
    if (auto d = textOf(sd, "detected"); !d.empty()) use.detected = d;
    if (auto u = textOf(sd, "used"); !u.empty()) use.used = u;
    const Json& mix = memberOr(sd, "mix");
    use.mix.panda.rows = integer(memberOr(mix, "panda"), "rows");
    use.mix.youtube.rows = integer(memberOr(mix, "youtube"), "rows");
    use.mix.account.rows = integer(memberOr(mix, "account"), "rows");
    use.mix.chzzk.rows = integer(memberOr(mix, "chzzk"), "rows");
    use.mix.other.rows = integer(memberOr(mix, "other"), "rows");
    fi.streamDonate = std::move(use);
  }
  return fi;
}

// The round selection narrows the ranks, the unassigned entries and the appearances. Revenue
// totals, site tallies, merged and excluded names are taken over as fi holds them.
FileFacts factsOf(const FileInterpretation& fi, const std::optional<std::vector<std::string>>& rounds) {
  FileFacts f;
  f.revenueUnits = fi.totalUnits;
  f.revenueBySource = fi.sourceTotals;
  f.revenueByGroup = fi.groupSources;
  f.donorSitesByGroup = fi.groupSites;
  OrderedMap<OrderedMap<std::string>> ranks;
  auto addRound = [&](const std::string& round) {
    const auto* r = fi.fileRanks.find(round);
    // Skips rounds without ranks, rounds already added and rounds not selected. The check for
    // already added rounds lets the two loops below overlap without overwriting.
    if (!r || ranks.contains(round) || !selected(rounds, round)) return;
    auto& out = ranks[round];
    for (const auto& [name, label] : *r)
      if (!fi.excluded.contains(name)) out[name] = label;
  };
  // Rounds listed by the file go in first to keep their order; the second loop then appends those
  // found only among the ranks.
  for (const auto& round : fi.rounds) addRound(round);
  for (const auto& [round, r] : fi.fileRanks) addRound(round);
  // Set only when some round contributed, so roundRanks otherwise keeps its default instead of
  // holding an empty map.
  if (!ranks.empty()) f.roundRanks = std::move(ranks);
  int64_t unowned = 0;
  for (const auto& u : fi.unassigned) {
    if (!selected(rounds, u.round)) continue;
    // Entries without an owner are summed as unowned units. The others are tallied under the name
    // they were assigned to: two entries of 30 and 20 for one name give count 2 and units 50.
    if (u.assignedTo.empty()) {
      unowned += u.amount;
    } else {
      auto& a = f.assigned[u.assignedTo];
      ++a.count;
      a.units += u.amount;
    }
  }
  f.unownedUnits = unowned;
  for (const auto& [round, names] : fi.roundBjs) {
    if (!selected(rounds, round)) continue;
    // The set removes repeats within a round, so an appearance means one round: a name listed
    // twice in one round and once in another counts 2.
    for (const auto& n : std::set<std::string>(names.begin(), names.end())) ++f.appearances[n];
  }
  f.merged = fi.merged;
  f.excluded = fi.excluded;
  return f;
}

// Consumes its argument and keeps the condensed form that settle needs, so one prepared file can
// be settled repeatedly under different states.
PreparedFile prepareFile(FileInterpretation fi) {
  PreparedFile p;
  // Must come before the rows are cleared, since the round groups are built from them.
  p.roundGroups = roundGroupsOf(fi.rows, fi.rounds);
  fi.rows.clear();
  // clear() alone keeps the capacity; this asks for the memory to be given back.
  fi.rows.shrink_to_fit();
  for (auto& g : fi.result.groups) {
    // A group without donors keeps the site tally it came with, so a file whose donors were
    // already dropped does not lose its tallies.
    if (g.donors.empty()) continue;
    OrderedMap<UnitTally> sites;
    for (const auto& d : g.donors) {
      std::string site = siteOfDonorId(d.id);
      // Donors whose id yields no site are left out of the tally.
      if (site.empty()) continue;
      auto& t = sites[site];
      t.units += d.amount;
      t.count += d.count;
    }
    // Replaces any earlier tally for the group, even with an empty one, and has to run before the
    // donors are cleared below.
    fi.groupSites[g.name] = std::move(sites);
    g.donors.clear();
    g.donors.shrink_to_fit();
  }
  p.fi = std::move(fi);
  return p;
}

SettleOutput settle(const PreparedFile& file, const PayoutState& state,
                    const std::optional<std::vector<std::string>>& selectedRounds) {
  SettleOutput out;
  // With settlement disabled the output stays empty, with no payout, rounds or withholding.
  if (!state.enabled) return out;
  FileFacts facts = factsOf(file.fi, selectedRounds);
  // The payout comes first because both views below read from it.
  out.payout = compute(file.fi.result.groups, state.rules, state.config, facts);
  out.rounds = roundBreakdown(file.roundGroups, state.rules, state.config, *out.payout);
  out.withholding = withholdingReport(*out.payout);
  return out;
}

// Suits a single run: the interpretation is copied, because prepareFile empties what it is given
// and the caller's must stay whole. Checking enabled first avoids that copy when there is nothing
// to compute.
SettleOutput settle(const FileInterpretation& fi, const PayoutState& state,
                    const std::optional<std::vector<std::string>>& selectedRounds) {
  if (!state.enabled) return {};
  return settle(prepareFile(fi), state, selectedRounds);
}

std::optional<SettlementResult> preview(const FileInterpretation* fi, const PayoutState& state,
                                        const std::vector<RuleChange>& changes, const Json& configFields,
                                        const std::optional<std::vector<std::string>>& selectedRounds) {
  if (!fi || !state.enabled) return std::nullopt;
  // Changes are applied to a copy, so the caller's state stays as it was.
  PayoutState s = state;
  // Changes go in one after another, so a later change to the same name builds on the earlier one.
  // The flag tells setRule that the group is the representative or unassigned one; a name not
  // found in the file passes false.
  for (const auto& c : changes) {
    const Group* g = findGroup(*fi, c.name);
    s = setRule(std::move(s), c.name, c.fields, g && (g->isRepresentative || g->isUnassigned));
  }
  s = setSeasonConfig(std::move(s), configFields);
  return compute(fi->result.groups, s.rules, s.config, factsOf(*fi, selectedRounds));
}

// Returns nothing when there is no file, no current result or no baseline, and also when the
// conditions read the same. Otherwise the baseline is recomputed on the same groups and facts, so
// the differences come from rules and config, not from changed donations. The caller should pass
// the facts that current was computed with.
std::optional<BaselineDelta> baselineDelta(const FileInterpretation* fi, const SettlementResult* current,
                                           const PayoutState& state, const FileFacts& facts) {
  if (!fi || !current || !state.baseline) return std::nullopt;
  NoShareTest noShare = [&](const std::string& name) {
    const Group* g = findGroup(*fi, name);
    return g && (g->isRepresentative || g->isUnassigned);
  };
  // Compares the conditions as text under the same test on both sides, which spares a second
  // compute when nothing differs.
  if (conditionsText(state.baseline->config, state.baseline->rules, noShare) ==
      conditionsText(state.config, state.rules, noShare))
    return std::nullopt;
  SettlementResult base = compute(fi->result.groups, state.baseline->rules, state.baseline->config, facts);
  BaselineDelta d;
  const Summary &now = current->summary, &was = base.summary;
  d.companyReceiptKrw = now.companyReceiptKrw - was.companyReceiptKrw;
  d.payoutPreTaxTotal = now.payoutPreTaxTotal - was.payoutPreTaxTotal;
  d.agencyFeeTotal = now.agencyFeeTotal - was.agencyFeeTotal;
  d.expenseTotal = now.expenseTotal - was.expenseTotal;
  d.profitKrw = now.profitKrw - was.profitKrw;
  d.netTransferTotal = now.netTransferTotal - was.netTransferTotal;
  // Kind and name must both match, so an agency and a person sharing a name are kept apart.
  auto find = [](const SettlementResult& r, const Recipient& x) -> const Recipient* {
    for (const auto& y : r.recipients)
      if (y.kind == x.kind && y.name == x.name) return &y;
    return nullptr;
  };
  for (const auto& r : current->recipients) {
    const Recipient* old = find(base, r);
    // A recipient new since the baseline counts from 0, so the delta is the full transfer.
    d.recipients.push_back({r.name, r.kind, r.transferKrw - (old ? old->transferKrw : 0)});
  }
  // Recipients that vanished are listed with their old amount, not a negative delta: 50000 in the
  // baseline and no match now gives 50000 in gone. Those who had 0 are left out.
  for (const auto& r : base.recipients)
    if (r.transferKrw != 0 && !find(*current, r)) d.gone.push_back({r.name, r.kind, r.transferKrw});
  for (const auto& row : current->rows) {
    // Hides the outer was, which is the baseline summary; here it is this row's earlier net pay, 0
    // when the baseline has no such row.
    int64_t was = 0;
    for (const auto& b : base.rows)
      if (b.name == row.name) was = b.netPay;
    d.rows[row.name] = row.netPay - was;
  }
  return d;
}

Json toJson(const BaselineDelta& d) {
  // Recipients stay an array because a name may occur under two kinds, whereas rows are keyed by
  // name alone.
  Json recipients = Json::array(), gone = Json::array(), rows = Json::object();
  for (const auto& r : d.recipients) recipients.push_back(Json{{"name", r.name}, {"kind", r.kind}, {"deltaKrw", r.deltaKrw}});
  for (const auto& g : d.gone) gone.push_back(Json{{"name", g.name}, {"kind", g.kind}, {"transferKrw", g.transferKrw}});
  for (const auto& [name, v] : d.rows) rows[name] = v;
  return Json{{"companyReceiptKrw", d.companyReceiptKrw}, {"payoutPreTaxTotal", d.payoutPreTaxTotal},
              {"agencyFeeTotal", d.agencyFeeTotal},       {"expenseTotal", d.expenseTotal},
              {"profitKrw", d.profitKrw},                 {"netTransferTotal", d.netTransferTotal},
              {"recipients", recipients},                 {"gone", gone},
              {"rows", rows}};
}

}  // namespace tb::engine
