/*
 * Puts the company share first as a percent, then appends each code group's rate and head count in
 * the order given.
 */
#include "core/engine/exchange_rate_label.h"

#include "core/format/korean.h"

namespace tb::engine {

std::string exchangeRateLabel(Bp companyNetBp, const std::vector<CodeGroup>& codeGroups) {
  std::string out = "환전율 " + format::percent(pctOf(companyNetBp));
  for (const auto& g : codeGroups)
    out += " · " + format::percent(pctOf(g.bp)) + " " + std::to_string(g.names.size()) + "명";
  return out;
}

}  // namespace tb::engine
