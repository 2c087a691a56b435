// Payment marks as edits of the payout state: paid and returned toggles,
// holds, the finalized snapshot of a period and moving marks written under
// another period of the season. "today" comes from the caller.
#pragma once
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/base/result.h"
#include "core/engine/payout_state.h"
#include "core/engine/settlement.h"

namespace tb::session {

// The recipient of the result with that kind ("agency" or a person) and name.
const engine::Recipient* findRecipient(const engine::SettlementResult& result, const std::string& kind,
                                       const std::string& name);

// Done → the mark goes; otherwise the current transfer is marked on today
// (with the account at marking), which also clears "returned". An older mark
// under the bare name is rewritten under the recipient key(s) it belongs to.
engine::PayoutState togglePaidMark(engine::PayoutState state, const engine::SettlementResult& result,
                                   const std::string& period, const engine::Recipient& recipient,
                                   const std::string& today);

// Only an existing mark: a returned one loses "returned", another gets it on today.
engine::PayoutState toggleReturnedMark(engine::PayoutState state, const engine::SettlementResult& result,
                                       const std::string& period, const engine::Recipient& recipient,
                                       const std::string& today);

// A reason outside the offered four is refused; none clears the hold.
Result<engine::PayoutState> setHold(engine::PayoutState state, const std::string& period, const std::string& key,
                                    const std::optional<std::string>& reason, const std::string& today);

// The snapshot of the current settlement stored for the period.
Json finalSnapshot(const engine::SettlementResult& result, const std::vector<std::string>& excluded,
                   const std::string& today);
engine::PayoutState finalizeSeason(engine::PayoutState state, const engine::SettlementResult& result,
                                   const std::string& period, const std::vector<std::string>& excluded,
                                   const std::string& today);
engine::PayoutState clearFinal(engine::PayoutState state, const std::string& period);

// Paid marks and holds of period `from` for the given recipient keys move to
// `to`, unless `to` already has its own (then it stays under `from`); `from`
// loses only what moved.
engine::PayoutState moveMarks(engine::PayoutState state, const std::string& from, const std::string& to,
                              const std::vector<std::string>& keys);

// The season renamed: every period of the old name (alone or with rounds)
// goes to the same rounds under the new one, its final renamed with it. What
// the new key already has of its own stays under the old one.
engine::PayoutState renameSeasonPeriods(engine::PayoutState state, const std::string& fromSeason,
                                        const std::string& toSeason);

// What this visit recorded on the loaded files: certainly this settlement's,
// whatever its amounts say since, so a rename takes it along.
struct RecordedHere {
  std::vector<std::string> finals;                         // periods finalized
  std::vector<std::pair<std::string, std::string>> marks;  // period, recipient key: paid marks and holds
};
void rememberMark(RecordedHere& recorded, const std::string& period, const std::string& key);
void rememberFinal(RecordedHere& recorded, const std::string& period);

// The season renamed: what this visit recorded under the old name goes to the
// new one as renameSeasonPeriods would move it, and the record follows.
engine::PayoutState carryRecordedHere(engine::PayoutState state, RecordedHere& recorded, const std::string& fromSeason,
                                      const std::string& toSeason);

}  // namespace tb::session
