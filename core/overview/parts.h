// The overview's parts, each composed by its own file from the same inputs.
#pragma once
#include <string>

#include "core/overview/overview.h"
#include "core/overview/view_unit.h"

namespace tb::overview {

std::string seasonTitle(const engine::SettlementResult& r);
bool hasUnsetRate(const engine::SettlementResult& r);
std::string unitName(const engine::SettlementResult& r);  // 하트 or 별풍선

Json heroOf(const OverviewInputs& in, const ViewUnit& vu);
Json baselineCardOf(const OverviewInputs& in);
Json roundChipsOf(const OverviewInputs& in);
Json performerChipsOf(const OverviewInputs& in);
Json bjSectionOf(const OverviewInputs& in, const ViewUnit& vu);
std::string summaryTextOf(const OverviewInputs& in);

}  // namespace tb::overview
