/*
 * Edits three maps of the payout state kept by period: paid marks, holds and finals. The toggles
 * first rewrite an older bare-name mark under recipient keys, then change one entry. A season
 * rename gathers the periods, sorts them so that no move is blocked by one still waiting, and runs
 * each through moveFinal and moveMarks. When entries move, one the target period already has wins
 * and the source entry stays put.
 */
#include "core/session/mark_edits.h"

#include <algorithm>

#include "core/engine/accounts.h"
#include "core/engine/text_keys.h"
#include "core/engine/stored_fields.h"
#include "core/outputs/export_marks.h"
#include "core/outputs/period_key.h"
#include "core/xlsx/sheet_names.h"

namespace tb::session {
namespace {

using engine::OrderedMap;
using engine::PaidMark;
using engine::PayoutState;
using engine::Recipient;
using engine::SettlementResult;

std::string keyOf(const Recipient& r) { return engine::recipientKey(r.kind, r.name); }

// Rewrites an older bare-name mark under the key of every recipient it
// belongs to, so the toggle that follows works on keyed marks only.
void rekeyOlderMark(OrderedMap<PaidMark>& marks, const SettlementResult& result, const Recipient& recipient) {
  const PaidMark* old = marks.find(recipient.name);
  if (!old || old->keyed) return;
  // The owners are worked out while the old mark is still in the map, because paidMarkOf answers
  // with a pointer that is compared to it. The mark is then copied, since erasing it ends that
  // pointer.
  std::vector<std::string> owners;
  for (const auto& r : result.recipients)
    if (r.name == recipient.name && outputs::paidMarkOf(marks, result, r) == old) owners.push_back(keyOf(r));
  PaidMark copy = *old;
  copy.keyed = true;
  marks.erase(recipient.name);
  for (const auto& key : owners)
    if (!marks.contains(key) || !marks.find(key)->keyed) marks[key] = copy;
}

// Taking back a period's last mark would otherwise leave an empty entry that still lists the
// period in s.paid.
void dropEmptyPeriod(OrderedMap<OrderedMap<PaidMark>>& paid, const std::string& period) {
  if (const auto* marks = paid.find(period); marks && marks->empty()) paid.erase(period);
}

}  // namespace

const Recipient* findRecipient(const SettlementResult& result, const std::string& kind, const std::string& name) {
  const bool agency = kind == "agency";
  for (const auto& r : result.recipients)
    if (r.name == name && (r.kind == "agency") == agency) return &r;
  return nullptr;
}

PayoutState togglePaidMark(PayoutState s, const SettlementResult& result, const std::string& period,
                           const Recipient& recipient, const std::string& today) {
  auto& marks = s.paid[period];
  rekeyOlderMark(marks, result, recipient);
  const std::string key = keyOf(recipient);
  const PaidMark* mark = marks.find(key);
  if (outputs::paidStatusOf(mark, recipient) == outputs::PaidStatus::done) {
    marks.erase(key);
  } else {
    // Built anew rather than updated, so a mark that is there but not done is replaced as a whole
    // and its outdated amount, date or account does not survive.
    PaidMark fresh;
    fresh.amount = recipient.transferKrw;
    fresh.on = today;
    fresh.keyed = true;
    const std::string account = engine::trimmed(recipient.account);
    // Cut by code points, not bytes, so a multi-byte character is not split. A blank account
    // leaves the field unset.
    if (!account.empty()) fresh.account = xlsx::firstCodePoints(account, engine::kPaidAccountMaxChars);
    marks[key] = std::move(fresh);
  }
  dropEmptyPeriod(s.paid, period);
  return s;
}

PayoutState toggleReturnedMark(PayoutState s, const SettlementResult& result, const std::string& period,
                               const Recipient& recipient, const std::string& today) {
  // Uses find, not [], so that a toggle with nothing to change does not create an empty period.
  auto* marks = s.paid.find(period);
  if (!marks) return s;
  rekeyOlderMark(*marks, result, recipient);
  if (PaidMark* mark = marks->find(keyOf(recipient))) {
    if (mark->returned) mark->returned.reset();
    else mark->returned = today;
  }
  return s;
}

Result<PayoutState> setHold(PayoutState s, const std::string& period, const std::string& key,
                            const std::optional<std::string>& reason, const std::string& today) {
  if (!reason) {
    if (auto* holds = s.holds.find(period)) {
      holds->erase(key);
      if (holds->empty()) s.holds.erase(period);
    }
    return s;
  }
  if (std::find(std::begin(engine::kHoldReasons), std::end(engine::kHoldReasons), *reason) ==
      std::end(engine::kHoldReasons))
    return fail("보류 이유는 「계좌 확인 중」, 「예금주 다름」, 「세금 정보 없음」, 「기타」 중에서 골라 주세요.");
  s.holds[period][key] = engine::Hold{*reason, today};
  return s;
}

Json finalSnapshot(const SettlementResult& result, const std::vector<std::string>& excluded, const std::string& today) {
  Json rows = Json::object();
  int64_t bjCount = 0;
  for (const auto& r : result.rows) {
    // Unassigned rows are left out of "rows" and the count, while the money totals come from
    // result.summary as they are. With a representative, an unassigned row and three performers,
    // one of them at zero pre-tax, "rows" has 4 entries and bjCount is 2.
    if (r.isUnassigned) continue;
    rows[r.name] = Json{{"ratePct", engine::pctOf(r.rateBp)}, {"taxMode", r.taxMode}, {"payee", r.payee}, {"netPay", r.netPay}};
    if (!r.isRepresentative && r.preTaxKrw != 0) ++bjCount;
  }
  // Transfers go by recipient key, unlike "rows", which go by bare name.
  Json transfers = Json::object();
  for (const auto& r : result.recipients) transfers[keyOf(r)] = r.transferKrw;
  const auto& sum = result.summary;
  Json snap{{"season", result.config.season},
            {"on", today},
            {"rows", std::move(rows)},
            {"transfers", std::move(transfers)},
            {"transferTotal", sum.netTransferTotal},
            {"keyed", true},
            {"summary",
             {{"platform", result.config.platform},
              {"revenueGrossKrw", sum.revenueGrossKrw},
              {"companyReceiptKrw", sum.companyReceiptKrw},
              {"payoutKrw", sum.payoutPreTaxTotal},
              {"agencyFeeKrw", sum.agencyFeeTotal},
              {"expenseKrw", sum.expenseTotal},
              {"profitKrw", sum.profitKrw},
              {"bjCount", bjCount}}}};
  if (!excluded.empty()) snap["excluded"] = excluded;
  return snap;
}

PayoutState finalizeSeason(PayoutState s, const SettlementResult& result, const std::string& period,
                           const std::vector<std::string>& excluded, const std::string& today) {
  s.finals[period] = finalSnapshot(result, excluded, today);
  return s;
}

PayoutState clearFinal(PayoutState s, const std::string& period) {
  s.finals.erase(period);
  return s;
}

// Copies before writing: adding the target period may move the source map.
// An entry the target already has of its own stays where it was.
template <class V>
void moveEntries(OrderedMap<OrderedMap<V>>& byPeriod, const std::string& from, const std::string& to,
                 const std::vector<std::string>& keys) {
  const auto* source = byPeriod.find(from);
  if (!source) return;
  const auto* existing = byPeriod.find(to);
  OrderedMap<V> left = *source;
  std::vector<std::pair<std::string, V>> moving;
  // A key listed twice moves once, since it is gone from left after the first time;
  // renameSeasonPeriods lists a recipient twice when both a mark and a hold exist. With a, b and c
  // in the source, b in the target and keys a and b, a moves while b and c stay.
  for (const auto& key : keys)
    if (const V* v = left.find(key); v && !(existing && existing->contains(key))) {
      moving.emplace_back(key, *v);
      left.erase(key);
    }
  // Returns before byPeriod[to] would create an empty target period.
  if (moving.empty()) return;
  if (left.empty()) byPeriod.erase(from);
  else byPeriod[from] = std::move(left);
  auto& target = byPeriod[to];
  for (auto& [key, v] : moving) target[key] = std::move(v);
}

PayoutState moveMarks(PayoutState s, const std::string& from, const std::string& to, const std::vector<std::string>& keys) {
  if (from == to) return s;
  moveEntries(s.paid, from, to, keys);
  moveEntries(s.holds, from, to, keys);
  return s;
}

namespace {

// The same rounds under the new season part.
std::string renamedPeriod(const std::string& period, const std::string& fromPart, const std::string& toPart) {
  // Callers check periodOfSeason first, as the period has to start with fromPart. With the parts
  // "A" and "B", "A · 2" becomes "B · 2".
  return toPart + period.substr(fromPart.size());
}

// Unless the new key has a final of its own.
void moveFinal(PayoutState& s, const std::string& from, const std::string& to, const std::string& toSeason) {
  const Json* snap = s.finals.find(from);
  if (!snap || s.finals.contains(to)) return;
  Json moved = *snap;
  // The stored season changes together with the key; otherwise the next rename would read the old
  // name in ofAnotherSeason and leave this final behind.
  moved["season"] = toSeason;
  s.finals.erase(from);
  s.finals[to] = std::move(moved);
}

// Each period moves once: when one name is the other with more after it, a
// new key can be an old one still to move, so that one goes first.
template <class T, class KeyOf>
void inMovingOrder(std::vector<T>& items, const std::string& fromPart, const std::string& toPart, KeyOf keyOf) {
  // Take "A" renamed to "A · 1" with both "A" and "A · 1" stored. Longest first, "A · 1" goes to
  // "A · 1 · 1" and frees its key for "A"; the other way round, "A" would find its target taken
  // and stay. A shorter new name needs the reverse order.
  const bool longer = toPart.size() > fromPart.size();
  std::stable_sort(items.begin(), items.end(), [&](const T& a, const T& b) {
    return longer ? keyOf(a).size() > keyOf(b).size() : keyOf(a).size() < keyOf(b).size();
  });
}

template <class V>
bool hasEntry(const OrderedMap<OrderedMap<V>>& byPeriod, const std::string& period, const std::string& key) {
  const auto* entries = byPeriod.find(period);
  return entries && entries->contains(key);
}

}  // namespace

PayoutState renameSeasonPeriods(PayoutState s, const std::string& fromSeason, const std::string& toSeason) {
  const std::string from = outputs::seasonKeyPart(fromSeason), to = outputs::seasonKeyPart(toSeason);
  if (from == to) return s;
  // A season whose own name goes on with " · " shares the key's start; its final tells it apart.
  const auto ofAnotherSeason = [&](const std::string& period) {
    // A period without a final has nothing to tell the seasons apart by, so it counts as one of
    // the season being renamed.
    const Json* snap = s.finals.find(period);
    return snap && outputs::seasonKeyPart(engine::stored::text(*snap, "season")) != from;
  };
  // Periods are collected before anything moves, since the moves change the maps being walked. One
  // present in several maps is listed once.
  std::vector<std::string> periods;
  const auto collect = [&](const std::string& period) {
    if (outputs::periodOfSeason(period, from) && !ofAnotherSeason(period) &&
        std::find(periods.begin(), periods.end(), period) == periods.end())
      periods.push_back(period);
  };
  for (const auto& [period, marks] : s.paid) collect(period);
  for (const auto& [period, holds] : s.holds) collect(period);
  for (const auto& [period, snap] : s.finals) collect(period);
  inMovingOrder(periods, from, to, [](const std::string& p) -> const std::string& { return p; });
  for (const auto& period : periods) {
    const std::string renamed = renamedPeriod(period, from, to);
    moveFinal(s, period, renamed, toSeason);
    std::vector<std::string> keys;
    if (const auto* marks = s.paid.find(period))
      for (const auto& [key, mark] : *marks) keys.push_back(key);
    if (const auto* holds = s.holds.find(period))
      for (const auto& [key, hold] : *holds) keys.push_back(key);
    s = moveMarks(std::move(s), period, renamed, keys);
  }
  return s;
}

void rememberMark(RecordedHere& recorded, const std::string& period, const std::string& key) {
  const std::pair<std::string, std::string> entry{period, key};
  if (std::find(recorded.marks.begin(), recorded.marks.end(), entry) == recorded.marks.end())
    recorded.marks.push_back(entry);
}

void rememberFinal(RecordedHere& recorded, const std::string& period) {
  if (std::find(recorded.finals.begin(), recorded.finals.end(), period) == recorded.finals.end())
    recorded.finals.push_back(period);
}

// Unlike renameSeasonPeriods, this does not look for another season's final, because the entries
// are this visit's own. recorded is reordered and rewritten in place.
PayoutState carryRecordedHere(PayoutState s, RecordedHere& recorded, const std::string& fromSeason,
                              const std::string& toSeason) {
  const std::string from = outputs::seasonKeyPart(fromSeason), to = outputs::seasonKeyPart(toSeason);
  if (from == to) return s;
  inMovingOrder(recorded.finals, from, to, [](const std::string& p) -> const std::string& { return p; });
  for (auto& period : recorded.finals) {
    if (!outputs::periodOfSeason(period, from)) continue;
    const std::string renamed = renamedPeriod(period, from, to);
    moveFinal(s, period, renamed, toSeason);
    // The record follows only when the old key no longer has a final: a blocked move leaves it on
    // the old period, while a final cleared earlier lets it go on to the new name.
    if (!s.finals.contains(period)) period = renamed;
  }
  inMovingOrder(recorded.marks, from, to, [](const auto& m) -> const std::string& { return m.first; });
  for (auto& [period, key] : recorded.marks) {
    if (!outputs::periodOfSeason(period, from)) continue;
    const std::string renamed = renamedPeriod(period, from, to);
    s = moveMarks(std::move(s), period, renamed, {key});
    // Both maps are asked because the pair can stand for a mark, a hold or both. If the mark moved
    // but the hold stayed, the target having its own, the record keeps the old period.
    if (!hasEntry(s.paid, period, key) && !hasEntry(s.holds, period, key)) period = renamed;
  }
  return s;
}

}  // namespace tb::session
