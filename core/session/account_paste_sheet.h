// The account paste sheet ("계좌 한 번에 넣기") as the page draws it: the hint,
// each pasted line with its target, status and warnings, the summary and the
// apply button's label.
#pragma once
#include <string>

#include "core/base/json.h"
#include "core/engine/payout_state.h"
#include "core/engine/settlement.h"

namespace tb::session {

Json accountPasteSheet(const engine::PayoutState& state, const engine::SettlementResult& result, const std::string& text);

}  // namespace tb::session
