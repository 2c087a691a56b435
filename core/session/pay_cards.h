// The two cards under the transfer list that look past the transfers: the
// withholding-tax filing card and the pay-date card with its calendar file.
// Every text and amount is written here.
#pragma once
#include <optional>
#include <string>

#include "core/base/json.h"
#include "core/engine/payout_state.h"
#include "core/engine/settlement.h"

namespace tb::session {

// Null when nobody has tax withheld.
Json withholdingCard(const std::optional<engine::WithholdingReport>& report);

struct PayDateInputs {
  const engine::PayoutState* state = nullptr;
  const engine::SettlementResult* result = nullptr;
  std::string period;
  std::string today;
  bool desktop = false;  // the saved file's wording differs from a browser download
};

Json payDateCard(const PayDateInputs& in);

}  // namespace tb::session
