// The results overview of a settle session: the season checks, the checks
// list and the whole overview in a view unit, from what the session holds.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "core/analysis/check_list.h"
#include "core/base/json.h"
#include "core/session/session.h"
#include "core/session/share_link_checks.h"

namespace tb::session {

// Nothing while payout calculation is off or nothing is settled.
std::vector<engine::Check> seasonChecksOf(const Session& s);
// Agency links are looked at only with the page's clock.
std::vector<analysis::CheckEntry> checkListOf(const Session& s, const std::optional<LinkClock>& links);

struct OverviewRequest {
  std::string view = "won";
  std::string query;
  bool staff = false;
  std::optional<LinkClock> links;
};
Json overviewOf(const Session& s, const OverviewRequest& request);

}  // namespace tb::session
