// Whether a settlement's figures stay exact: the file's totals, and those
// totals turned into won at the unit price, within the season limit. Files
// are checked as they are read; this covers a result handed in ready and
// a unit price large enough to carry honest totals past it.
#pragma once
#include <optional>
#include <string>

#include "core/engine/payout_state.h"
#include "core/import/types.h"

namespace tb::engine {

// The Korean refusal, or none.
std::optional<std::string> moneyRangeProblem(const import::FileInterpretation& fi, const PayoutState& state);

}  // namespace tb::engine
