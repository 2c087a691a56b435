// What the payment marks say about the current settlement: progress of the
// transfers, the current and the last finalized snapshot, the changes since
// finalizing, and marks left under another period of the same season.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "core/base/json.h"
#include "core/engine/payout_state.h"
#include "core/engine/settlement.h"

namespace tb::session {

// Over recipients with a positive transfer that are not held.
struct PaymentProgress {
  int64_t total = 0, done = 0, changed = 0, returned = 0;
  int64_t returnedKrw = 0;
  int64_t remainingKrw = 0;  // every recipient not done, changed and returned included
};

PaymentProgress paymentProgress(const engine::PayoutState& state, const engine::SettlementResult& result,
                                const std::string& period);

struct Final {
  std::string period;
  const Json* snapshot = nullptr;
};

std::optional<Final> currentFinal(const engine::PayoutState& state, const std::string& period);
// The latest snapshot of another season and, of that season's, the one covering the most rounds.
std::optional<Final> lastFinal(const engine::PayoutState& state, const std::string& season);

struct FinalChange {
  std::string key;
  std::optional<int64_t> before, after;  // absent: not in the snapshot / not in the result
  std::string text;
};
// Every recipient key whose transfer differs from the snapshot, in Korean order.
std::vector<FinalChange> changesSinceFinal(const Json& snapshot, const engine::SettlementResult& result);

// Whether a period's final and paid marks were recorded on this settlement
// rather than on another season's file under the same key: the final covers
// the same donations (its gross won is today's), or most of its amounts (the
// final's transfers and the paid marks of today's recipients) are today's
// transfers. Holds alone, having no amount, never say so.
bool recordedOnThisSettlement(const engine::PayoutState& state, const engine::SettlementResult& result,
                              const std::string& period);

struct MarkElsewhere {
  std::string key, name, kind;
  int64_t amount = 0;
  std::string on;
  bool returned = false;
};
struct HoldElsewhere {
  std::string key, name, kind;
  int64_t transferKrw = 0;  // the current transfer, which the bank file would pay
  std::string reason, on;
};
struct PeriodElsewhere {
  std::string period;
  std::vector<MarkElsewhere> marks;
  std::vector<HoldElsewhere> holds;
};
// Marks and holds under another period for recipients with a positive
// transfer that the current period neither marks nor holds. A period counts
// when it is of the same season name (other rounds), when one of its paid marks
// equals a recipient's current transfer (a renamed season), or, for holds,
// when it has no paid mark of a current recipient to tell it from this one.
std::vector<PeriodElsewhere> marksElsewhere(const engine::PayoutState& state, const engine::SettlementResult& result,
                                            const std::string& period);

}  // namespace tb::session
