// The season's checks as the settle screen and the assistant read them: rows
// the import could not read, the settlement's own checks, held payments, and
// the donations nobody owns told apart from other donations outside the table.
#pragma once
#include <cstdint>
#include <vector>

#include "core/engine/payout_state.h"
#include "core/engine/settlement.h"
#include "core/import/types.h"

namespace tb::analysis {

// The unassigned donations left to the company (not given to any BJ) in the
// chosen rounds. They are passed here rather than recognised by amount: the
// "표 밖" check also holds representative rows, and an amount can match by chance.
struct UnassignedInfo {
  int64_t count = 0;
  int64_t krw = 0;
  bool answered = false;  // the unassigned step is answered for this file
};

// Holds of the settlement period, by recipient key.
using Holds = import::OrderedMap<engine::Hold>;

std::vector<engine::Check> seasonChecks(const engine::SettlementResult& result, const Holds& holds,
                                        const UnassignedInfo& unassigned, const import::UnreadCounts& unread);

}  // namespace tb::analysis
