// The transfer list of the settle screen as the page draws it: heading,
// unpaid-account and hold lines, progress, one line per recipient with its
// badges, sub-line and actions, the leftover-baseline line, marks under
// another period, and the season finalize card. Every text and amount is
// written here.
#pragma once
#include <optional>
#include <string>

#include "core/base/json.h"
#include "core/engine/settle_session.h"
#include "core/engine/settlement.h"

namespace tb::session {

struct TransferListInputs {
  const engine::PayoutState* state = nullptr;
  const engine::SettlementResult* result = nullptr;
  const engine::BaselineDelta* delta = nullptr;  // null without a differing baseline
  std::string period;
  bool signIn = false;   // agency links can be offered
  bool desktop = false;  // "이 PC" rather than "이 브라우저"
};

Json transferList(const TransferListInputs& in);

}  // namespace tb::session
