// The exchange-rate label shown with a settlement: the season's company
// share, then each code group's rate and head count.
#pragma once
#include <string>
#include <vector>

#include "core/engine/settlement.h"

namespace tb::engine {

// "환전율 70% · 65% 1명 · 60% 2명"
std::string exchangeRateLabel(Bp companyNetBp, const std::vector<CodeGroup>& codeGroups);

}  // namespace tb::engine
