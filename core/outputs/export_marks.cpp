#include "core/outputs/export_marks.h"

#include "core/engine/accounts.h"
#include "core/text/unicode.h"

namespace tb::outputs {
namespace {

std::string accountKey(const std::string& account) {
  std::string out;
  for (size_t i = 0; i < account.size(); ++i) {
    char c = account[i];
    if (c == ' ' || c == '-' || c == '.') continue;
    if (account.compare(i, 3, "\xE2\x80\x93") == 0) {  // en dash
      i += 2;
      continue;
    }
    out += c;
  }
  return out;
}

}  // namespace

PaymentMarks paymentMarksOf(const engine::PayoutState& state, const engine::SettlementResult& result) {
  PaymentMarks m;
  if (!state.holds.empty())
    for (const auto& [key, hold] : state.holds.items().back().second) m.holds[key] = {hold.reason, hold.on};
  const engine::OrderedMap<engine::PaidMark>* current = state.paid.empty() ? nullptr : &state.paid.items().back().second;
  for (const auto& r : result.recipients) {
    if (r.transferKrw <= 0) continue;
    std::string key = engine::recipientKey(r.kind, r.name);
    if (current)
      if (const engine::PaidMark* mark = current->find(key); mark && !mark->returned)
        m.alreadyPaid[key] = {mark->on, mark->amount, mark->amount != r.transferKrw};
    // The latest keyed mark that recorded an account, over every period.
    const engine::PaidMark* latest = nullptr;
    for (const auto& [period, marks] : state.paid.items())
      if (const engine::PaidMark* mark = marks.find(key); mark && mark->keyed && mark->account)
        if (!latest || mark->on >= latest->on) latest = mark;
    if (latest && accountKey(*latest->account) != accountKey(r.account))
      m.accountChanges[key] = {*latest->account, latest->on, latest->returned.has_value()};
  }
  return m;
}

int64_t workbookUnitKrw(const engine::PayoutState& state, const import::FileInterpretation& fi) {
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
