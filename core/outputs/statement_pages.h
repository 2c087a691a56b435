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

// The date a link's content digest is taken under: only changed figures, not
// a new day, make a sealed page look out of date.
inline constexpr const char* kUndatedPageDay = "0000-00-00";

struct PageContext {
  std::string title;   // export title
  std::string madeOn;  // YYYY-MM-DD
  const engine::RoundBreakdown* rounds = nullptr;
  import::OrderedMap<std::string> roundDates;
};

// Payout rows that get a streamer page: not unassigned, not representative,
// with a non-zero net pay or a positive gross amount.
std::vector<const engine::PayoutRow*> bjPageRows(const engine::SettlementResult& result);

// kind ("agency" or "individual") picks between an agency and a person of the
// same name; empty takes whichever the name finds.
Result<std::string> buildSharePage(const engine::SettlementResult& result, const std::string& recipient,
                                   const PageContext& context, const std::string& kind = "");
Result<std::string> buildBjPage(const engine::SettlementResult& result, const std::string& bj,
                                const PageContext& context);

}  // namespace tb::outputs
