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
// What only the page knows: its clock for agency links (looked at only with
// it), its refresh of stale links, and a team workspace's write log.
struct CheckListRequest {
  std::optional<LinkClock> links;
  bool linksRefreshing = false;
  std::string linkRefreshError;
  std::optional<analysis::TeamWriteLog> teamWrites;
};
std::vector<analysis::CheckEntry> checkListOf(const Session& s, const CheckListRequest& request);

struct OverviewRequest {
  std::string view = "won";
  std::string query;
  bool staff = false;
  CheckListRequest checks;
};
Json overviewOf(const Session& s, const OverviewRequest& request);

}  // namespace tb::session
