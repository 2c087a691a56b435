// The overview's parts, each composed by its own file from the same inputs.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "core/format/korean.h"
#include "core/overview/overview.h"
#include "core/overview/view_unit.h"

namespace tb::overview {

// Goes through double, which holds whole numbers exactly up to 2^53.
inline std::string countText(int64_t n) { return format::count(double(n)); }

// The separator goes only between parts: an empty list gives an empty string, and a single part
// comes back unchanged.
inline std::string joined(const std::vector<std::string>& parts, std::string_view sep) {
  std::string out;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i) out += sep;
    out += parts[i];
  }
  return out;
}

std::string seasonTitle(const engine::SettlementResult& r);
bool hasUnsetRate(const engine::SettlementResult& r);
std::string unitName(const engine::SettlementResult& r);  // 하트 or 별풍선

// Needs a non-null in.result, as does summaryTextOf; overviewOf checks it before calling either.
Json heroOf(const OverviewInputs& in, const ViewUnit& vu);
Json baselineCardOf(const OverviewInputs& in);
Json roundChipsOf(const OverviewInputs& in);
Json performerChipsOf(const OverviewInputs& in);
Json bjSectionOf(const OverviewInputs& in, const ViewUnit& vu);
std::string summaryTextOf(const OverviewInputs& in);

}  // namespace tb::overview
