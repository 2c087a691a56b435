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

struct MarkElsewhere {
  std::string key, name, kind;
  int64_t amount = 0;
  std::string on;
  bool returned = false;
};
struct PeriodElsewhere {
  std::string period;
  std::vector<MarkElsewhere> marks;
};
// Paid marks under another period for recipients the current period has no
// mark for: periods of the same season name (other rounds), and periods whose
// mark equals the recipient's current transfer (a renamed season).
std::vector<PeriodElsewhere> marksElsewhere(const engine::PayoutState& state, const engine::SettlementResult& result,
                                            const std::string& period);

}  // namespace tb::session
