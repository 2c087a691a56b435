// The settlement computation: from the file's groups, the rules, the config
// and the file facts to every BJ's pay, the recipients' transfers, the
// checks and the season summary. Pure; whole won with fixed rounding points.
#pragma once
#include <vector>

#include "core/engine/settlement.h"

namespace tb::engine {

SettlementResult compute(const std::vector<tb::import::Group>& groups, const Rules& rules,
                         const SettlementConfig& config, const FileFacts& facts);

// "{base} × {pct}%" per fee part, joined by " + "; money written by the formatter.
std::string agencyFeeFormulaText(const Recipient& r, std::string (*money)(int64_t));
// "BJ마다" for several parts, else "{pct}%".
std::string agencyFeeRateText(const Recipient& r);

}  // namespace tb::engine
