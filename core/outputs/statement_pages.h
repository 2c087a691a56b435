// Self-contained statement pages for one recipient: the agency confirmation
// page and the streamer page. One inline style sheet, no scripts, every
// inserted text escaped.
#pragma once
#include <string>
#include <vector>

#include "core/base/result.h"
#include "core/engine/settlement.h"
#include "core/import/types.h"

namespace tb::outputs {

struct PageContext {
  std::string title;   // export title
  std::string madeOn;  // YYYY-MM-DD
  const engine::RoundBreakdown* rounds = nullptr;
  import::OrderedMap<std::string> roundDates;
};

// Payout rows that get a streamer page: not unassigned, not representative,
// with a non-zero net pay or a positive gross amount.
std::vector<const engine::PayoutRow*> bjPageRows(const engine::SettlementResult& result);

Result<std::string> buildSharePage(const engine::SettlementResult& result, const std::string& recipient,
                                   const PageContext& context);
Result<std::string> buildBjPage(const engine::SettlementResult& result, const std::string& bj,
                                const PageContext& context);

}  // namespace tb::outputs
