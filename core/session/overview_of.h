// The results overview of a settle session: the season checks, the checks
// list and the whole overview in a view unit, from what the session holds.
#pragma once
#include <string>
#include <vector>

#include "core/analysis/check_list.h"
#include "core/base/json.h"
#include "core/session/session.h"

namespace tb::session {

// Nothing while payout calculation is off or nothing is settled.
std::vector<engine::Check> seasonChecksOf(const Session& s);
std::vector<analysis::CheckEntry> checkListOf(const Session& s);

struct OverviewRequest {
  std::string view = "won";
  std::string query;
  bool staff = false;
};
Json overviewOf(const Session& s, const OverviewRequest& request);

}  // namespace tb::session
