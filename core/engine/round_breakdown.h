// Views derived from a settlement: each BJ's share round by round (with the
// gap whole-won rounding makes against the season share) and the
// per-receiver withholding report for the monthly tax return.
#pragma once
#include <utility>
#include <vector>

#include "core/engine/settlement.h"

namespace tb::engine {

inline constexpr std::string_view kRoundColumn = "회차";
inline constexpr std::string_view kTotalRound = "합계";

using RoundGroups = std::vector<std::pair<std::string, std::vector<tb::import::Group>>>;

// The groups of each round's counted rows, rounds in the given order.
RoundGroups roundGroupsOf(const std::vector<tb::import::DonationRow>& rows, const std::vector<std::string>& rounds);
RoundBreakdown roundBreakdown(const RoundGroups& roundGroups, const Rules& rules, const SettlementConfig& config,
                              const SettlementResult& season);

// rows: the counted donation rows; rounds: the file's rounds in round order.
RoundBreakdown roundBreakdown(const std::vector<tb::import::DonationRow>& rows, const std::vector<std::string>& rounds,
                              const Rules& rules, const SettlementConfig& config, const SettlementResult& season);

WithholdingReport withholdingReport(const SettlementResult& result);

}  // namespace tb::engine
