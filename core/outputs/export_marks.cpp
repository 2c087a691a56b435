/*
 * Matches stored holds and paid marks to the recipients of a settlement and turns them into the
 * notes the bank files show. Lookups go through a key of kind and name, with a fallback for older
 * marks stored under the bare name. Paid and returned states come from one period, while account
 * changes are searched over all periods. The last function picks the won value of a unit
 * separately from the marks.
 */
#include "core/outputs/export_marks.h"

#include "core/engine/accounts.h"
#include "core/text/unicode.h"

namespace tb::outputs {
namespace {

// Reduces an account to a form for comparison, so that "110-234 567" and "110.234567" both become
// "110234567" and a new way of writing it is not reported as a change.
std::string accountKey(const std::string& account) {
  std::string out;
  for (size_t i = 0; i < account.size(); ++i) {
    char c = account[i];
    if (c == ' ' || c == '-' || c == '.') continue;
    if (account.compare(i, 3, "\xE2\x80\x93") == 0) {  // en dash
      // The dash takes three bytes: two are skipped here and the third by the loop's own step.
      i += 2;
      continue;
    }
    out += c;
  }
  return out;
}

}  // namespace

const engine::PaidMark* paidMarkOf(const engine::OrderedMap<engine::PaidMark>& marks,
                                   const engine::SettlementResult& result, const engine::Recipient& recipient) {
  std::string key = engine::recipientKey(recipient.kind, recipient.name);
  // When the key equals the bare name, an unkeyed mark found here is an older one and must still
  // pass the amount test below.
  if (const engine::PaidMark* mark = marks.find(key); mark && (mark->keyed || key != recipient.name)) return mark;
  const engine::PaidMark* old = marks.find(recipient.name);
  if (!old || old->keyed) return nullptr;
  const engine::Recipient* agency = nullptr;
  const engine::Recipient* person = nullptr;
  for (const auto& r : result.recipients)
    if (r.name == recipient.name) (r.kind == "agency" ? agency : person) = &r;
  // With an agency transfer of 500 and a person's of 300, an old mark of 500 goes to the agency,
  // and one of 300 or 400 to the person.
  bool agencyMatch = agency && old->amount == agency->transferKrw;
  bool personMatch = person && old->amount == person->transferKrw;
  bool toAgency = agencyMatch;
  bool toPerson = !agencyMatch || personMatch;
  return (recipient.kind == "agency" ? toAgency : toPerson) ? old : nullptr;
}

PaidStatus paidStatusOf(const engine::PaidMark* mark, const engine::Recipient& recipient) {
  if (!mark) return PaidStatus::none;
  if (mark->returned) return PaidStatus::returned;
  return mark->amount == recipient.transferKrw ? PaidStatus::done : PaidStatus::changed;
}

PaymentMarks paymentMarksOf(const engine::PayoutState& state, const engine::SettlementResult& result,
                            const std::string& period) {
  PaymentMarks m;
  if (const auto* holds = state.holds.find(period))
    for (const auto& [key, hold] : holds->items()) m.holds[key] = {hold.reason, hold.on};
  const engine::OrderedMap<engine::PaidMark>* current = state.paid.find(period);
  for (const auto& r : result.recipients) {
    if (r.transferKrw <= 0) continue;
    std::string key = engine::recipientKey(r.kind, r.name);
    if (current) {
      const engine::PaidMark* mark = paidMarkOf(*current, result, r);
      PaidStatus status = paidStatusOf(mark, r);
      // Returned transfers are left out, so they don't count as paid; returnedKeys lists them
      // instead.
      if (status == PaidStatus::done || status == PaidStatus::changed)
        m.alreadyPaid[key] = {mark->on, mark->amount, status == PaidStatus::changed};
    }
    // The latest keyed mark that recorded an account, over every period.
    const engine::PaidMark* latest = nullptr;
    for (const auto& [p, marks] : state.paid.items())
      if (const engine::PaidMark* mark = marks.find(key); mark && mark->keyed && mark->account)
        if (!latest || mark->on >= latest->on) latest = mark;
    if (latest && accountKey(*latest->account) != accountKey(r.account))
      m.accountChanges[key] = {*latest->account, latest->on, latest->returned.has_value()};
  }
  return m;
}

std::vector<std::string> returnedKeys(const engine::PayoutState& state, const engine::SettlementResult& result,
                                      const std::string& period) {
  std::vector<std::string> keys;
  const engine::OrderedMap<engine::PaidMark>* current = state.paid.find(period);
  if (!current) return keys;
  for (const auto& r : result.recipients)
    if (r.transferKrw > 0 && paidStatusOf(paidMarkOf(*current, result, r), r) == PaidStatus::returned)
      keys.push_back(engine::recipientKey(r.kind, r.name));
  return keys;
}

int64_t workbookUnitKrw(const engine::PayoutState& state, const import::FileInterpretation& fi) {
  // A unit of zero or less counts as not set, and the next source is tried.
  if (!state.config.platform.empty() && state.config.unitKrw > 0) return int64_t(state.config.unitKrw);
  if (fi.unitKrw && *fi.unitKrw > 0) return *fi.unitKrw;
  for (const auto& [header, role] : fi.mapping.items()) {
    if (role != import::Role::amount) continue;
    for (const char* word : {"하트", "별풍선", "풍선"})
      if (header.find(word) != std::string::npos) return 100;
  }
  return 1;
}

}  // namespace tb::outputs
