/*
 * Compares the settlement's current transfers with what the state recorded earlier: paid marks,
 * holds and finalized snapshots. Those records are filed by period key and, inside a period,
 * matched to recipients by kind and name, so each function looks up a period first and then walks
 * the recipients. Snapshots are reduced to a map from recipient key to amount, which both the list
 * of changes and the test for the same settlement use. Nothing is written back, and a returned
 * final points into the state it was found in.
 */
#include "core/session/payment_lists.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "core/engine/accounts.h"
#include "core/engine/stored_fields.h"
#include "core/format/korean.h"
#include "core/outputs/export_marks.h"
#include "core/outputs/period_key.h"
#include "core/text/unicode.h"

namespace tb::session {
namespace {

using engine::PayoutState;
using engine::SettlementResult;
using outputs::PaidStatus;

bool held(const PayoutState& s, const std::string& period, const std::string& key) {
  const auto* holds = s.holds.find(period);
  return holds && holds->contains(key);
}

// Rounds a period key covers; a key of the season alone covers every round.
size_t roundsCovered(const std::string& period, const std::string& season) {
  // The largest count, so a final of the whole season outranks one that lists its rounds.
  if (period == season) return SIZE_MAX;
  size_t n = 0;
  const std::string sep = " \xC2\xB7 ";
  // The search starts after the season, so a separator inside the season's own name is not
  // counted. For season S, the key "S · 1회 · 회차 없는 파일 2" gives 1 for the first part and 2 for the
  // second, 3 in all. The last part has no separator after it, and substr then simply runs to the
  // end.
  for (size_t at = period.find(sep, season.size()); at != std::string::npos; at = period.find(sep, at + sep.size())) {
    const std::string part = period.substr(at + sep.size(), period.find(sep, at + sep.size()) - at - sep.size());
    const std::string files = "회차 없는 파일 ";
    if (part.rfind(files, 0) == 0) n += std::strtoul(part.c_str() + files.size(), nullptr, 10);
    else ++n;
  }
  return n;
}

}  // namespace

PaymentProgress paymentProgress(const PayoutState& s, const SettlementResult& result, const std::string& period) {
  PaymentProgress p;
  const auto* marks = s.paid.find(period);
  for (const auto& r : result.recipients) {
    const std::string key = engine::recipientKey(r.kind, r.name);
    // Recipients with nothing to send and held ones count in no figure, so total is what the
    // transfer list still has or had to pay.
    if (r.transferKrw <= 0 || held(s, period, key)) continue;
    ++p.total;
    const PaidStatus status = marks ? outputs::paidStatusOf(outputs::paidMarkOf(*marks, result, r), r) : PaidStatus::none;
    if (status == PaidStatus::done) {
      ++p.done;
      continue;
    }
    // Changed and returned recipients add their whole current transfer, not the difference from
    // what was marked: one now due 50,000 adds 50,000.
    p.remainingKrw += r.transferKrw;
    if (status == PaidStatus::changed) ++p.changed;
    if (status == PaidStatus::returned) {
      ++p.returned;
      p.returnedKrw += r.transferKrw;
    }
  }
  return p;
}

std::optional<Final> currentFinal(const PayoutState& s, const std::string& period) {
  // The pointer stays good only while the state lives and its finals are not changed.
  if (const Json* snap = s.finals.find(period)) return Final{period, snap};
  return std::nullopt;
}

std::optional<Final> lastFinal(const PayoutState& s, const std::string& season) {
  const std::string current = outputs::seasonKeyPart(season);
  const auto seasonOf = [](const Json& snap) { return engine::stored::text(snap, "season"); };
  const auto onOf = [](const Json& snap) { return engine::stored::text(snap, "on"); };
  // The most recent other season: latest date, ties by season name.
  const Json* latest = nullptr;
  // The first pass only picks the season. Seasons are compared by their key part here, so another
  // spelling with the same key part still counts as the current season and is skipped.
  for (const auto& [period, snap] : s.finals) {
    if (outputs::seasonKeyPart(seasonOf(snap)) == current) continue;
    if (!latest || onOf(snap) > onOf(*latest) ||
        (onOf(snap) == onOf(*latest) && text::koCompare(seasonOf(snap), seasonOf(*latest)) > 0))
      latest = &snap;
  }
  if (!latest) return std::nullopt;
  const std::string chosen = seasonOf(*latest);
  const std::string part = outputs::seasonKeyPart(chosen);
  std::optional<Final> best;
  size_t bestRounds = 0;
  // The second pass picks one final of that season. More rounds win over a later date: a final of
  // rounds 1 and 2 beats a newer one of round 2 alone. The date decides only between equal counts,
  // and on a full tie the one met first stays.
  for (const auto& [period, snap] : s.finals) {
    if (seasonOf(snap) != chosen) continue;
    const size_t rounds = roundsCovered(period, part);
    if (!best || rounds > bestRounds || (rounds == bestRounds && onOf(snap) > onOf(*best->snapshot))) {
      best = Final{period, &snap};
      bestRounds = rounds;
    }
  }
  return best;
}

namespace {

import::OrderedMap<int64_t> transfersNow(const SettlementResult& result) {
  import::OrderedMap<int64_t> now;
  for (const auto& r : result.recipients) now[engine::recipientKey(r.kind, r.name)] = r.transferKrw;
  return now;
}

// The snapshot's transfers by recipient key; an older snapshot kept agencies
// under their bare names, read as the agency when no person has that name now.
import::OrderedMap<int64_t> transfersThen(const Json& snapshot, const import::OrderedMap<int64_t>& now) {
  const Json* stored = engine::stored::member(snapshot, "transfers");
  const bool keyed = engine::stored::isTrue(snapshot, "keyed");
  import::OrderedMap<int64_t> then;
  if (!stored || !stored->is_object()) return then;
  for (const auto& [key, value] : stored->items()) {
    // An entry that is not a number is dropped, so its recipient reads as absent from the
    // snapshot.
    if (!value.is_number()) continue;
    std::string k = key;
    const std::string asAgency = engine::recipientKey("agency", key);
    // For a snapshot without the keyed flag, a bare name Moon moves to the agency's key only if
    // today's result has that agency and no recipient under the bare key. If neither exists now,
    // the name stays as stored and shows up as gone.
    if (!keyed && !now.contains(key) && now.contains(asAgency)) k = asAgency;
    then[k] = engine::stored::wholeTowardZero(value.get<double>());
  }
  return then;
}

}  // namespace

std::vector<FinalChange> changesSinceFinal(const Json& snapshot, const SettlementResult& result) {
  const auto now = transfersNow(result);
  const auto then = transfersThen(snapshot, now);
  std::vector<std::string> keys;
  // Starts from the snapshot's keys and then adds those found only in today's result, so a key in
  // both is listed once.
  for (const auto& [k, v] : then) keys.push_back(k);
  for (const auto& [k, v] : now)
    if (!then.contains(k)) keys.push_back(k);
  std::vector<FinalChange> out;
  for (size_t i : text::koSortOrder(keys)) {
    const std::string& k = keys[i];
    FinalChange c{k, {}, {}, {}};
    if (const int64_t* v = then.find(k)) c.before = *v;
    if (const int64_t* v = now.find(k)) c.after = *v;
    // Absent and zero count as equal, so someone who appears with a transfer of 0, or had 0 and is
    // gone, is not a change. Each key came from at least one of the maps, so past this check a
    // missing before means after is present, and the texts below can dereference it.
    if (c.before.value_or(0) == c.after.value_or(0)) continue;
    if (!c.before) c.text = k + " 새로 생김 " + format::won(*c.after);
    else if (!c.after) c.text = k + " 빠짐 (확정 때 " + format::won(*c.before) + ")";
    else c.text = k + " " + format::won(*c.before) + " → " + format::won(*c.after);
    out.push_back(std::move(c));
  }
  return out;
}

bool recordedOnThisSettlement(const PayoutState& s, const SettlementResult& result, const std::string& period) {
  const Json* snap = s.finals.find(period);
  // Today's gross must be positive, or two settlements without revenue would match as 0 equals 0.
  if (snap && result.summary.revenueGrossKrw > 0) {
    const Json* summary = engine::stored::member(*snap, "summary");
    const auto gross = summary ? engine::stored::number(*summary, "revenueGrossKrw") : std::nullopt;
    if (gross && engine::stored::wholeTowardZero(*gross) == result.summary.revenueGrossKrw) return true;
  }
  const auto now = transfersNow(result);
  const auto then = snap ? transfersThen(*snap, now) : import::OrderedMap<int64_t>();
  const auto* marks = s.paid.find(period);
  int64_t compared = 0, equal = 0;
  const auto compare = [&](int64_t recorded, int64_t today) {
    ++compared;
    if (recorded == today) ++equal;
  };
  // One recipient can be compared twice, once with the final's transfer and once with the paid
  // mark, and each comparison has the same weight.
  for (const auto& r : result.recipients) {
    if (r.transferKrw <= 0) continue;
    if (const int64_t* v = then.find(engine::recipientKey(r.kind, r.name))) compare(*v, r.transferKrw);
    if (const engine::PaidMark* mark = marks ? outputs::paidMarkOf(*marks, result, r) : nullptr)
      compare(mark->amount, r.transferKrw);
  }
  // More than half must be equal: 3 of 4 gives 6 > 4 and passes, 2 of 4 gives 4 > 4 and fails.
  // With nothing to compare, 0 > 0 is false as well.
  return equal * 2 > compared;
}

std::vector<PeriodElsewhere> marksElsewhere(const PayoutState& s, const SettlementResult& result,
                                            const std::string& period) {
  const std::string seasonPart = outputs::seasonKeyPart(s.config.season);
  const auto* here = s.paid.find(period);
  // Recipients the bank file would pay: positive, neither marked nor held here.
  std::vector<const engine::Recipient*> open;
  for (const auto& r : result.recipients) {
    if (r.transferKrw <= 0) continue;
    // Whatever the mark's state, returned or with another amount, a mark in this period takes the
    // recipient off the list.
    if (here && outputs::paidMarkOf(*here, result, r)) continue;
    if (held(s, period, engine::recipientKey(r.kind, r.name))) continue;
    open.push_back(&r);
  }
  std::vector<std::string> periods;
  for (const auto& [other, marks] : s.paid)
    if (other != period) periods.push_back(other);
  // Periods that have holds but no entry among the paid marks; the others were added just above
  // and would otherwise be reported twice.
  for (const auto& [other, holds] : s.holds)
    if (other != period && !s.paid.contains(other)) periods.push_back(other);
  std::vector<PeriodElsewhere> out;
  for (const auto& other : periods) {
    const auto* marks = s.paid.find(other);
    const auto* holds = s.holds.find(other);
    // Whether the period is this settlement under another key: judged on all its
    // marks, so re-marking one recipient here does not hide the others.
    bool sameAmount = false, anyMark = false;
    if (marks)
      for (const auto& r : result.recipients)
        if (const engine::PaidMark* mark = r.transferKrw > 0 ? outputs::paidMarkOf(*marks, result, r) : nullptr) {
          anyMark = true;
          sameAmount = sameAmount || mark->amount == r.transferKrw;
        }
    // One equal amount is enough to claim the whole period. If A was marked with 300,000 there and
    // is due 300,000 now, B's mark of 50,000 is reported too, although B is now due 60,000.
    const bool ours = outputs::periodOfSeason(other, seasonPart) || sameAmount;
    PeriodElsewhere found{other, {}, {}};
    for (const auto* r : open) {
      const std::string key = engine::recipientKey(r->kind, r->name);
      // A mark needs the period to be claimed. A hold is also taken from an unclaimed period,
      // provided no current recipient has a paid mark there; marks whose amounts all differ speak
      // for another settlement, and its holds are left out.
      if (const engine::PaidMark* mark = marks && ours ? outputs::paidMarkOf(*marks, result, *r) : nullptr)
        found.marks.push_back({key, r->name, r->kind, mark->amount, mark->on, mark->returned.has_value()});
      if (const engine::Hold* hold = holds && (ours || !anyMark) ? holds->find(key) : nullptr)
        found.holds.push_back({key, r->name, r->kind, r->transferKrw, hold->reason, hold->on});
    }
    if (!found.marks.empty() || !found.holds.empty()) out.push_back(std::move(found));
  }
  return out;
}

}  // namespace tb::session
