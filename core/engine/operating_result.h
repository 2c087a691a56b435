// The company's operating result over the months its finalized seasons
// covered: each season's period (the day after the previous season of its
// workspace, or a stored start for the first), the covered months, fixed
// costs and extra income against the seasons' profits.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/base/json.h"
#include "core/engine/company_profile.h"
#include "core/engine/season_profit.h"

namespace tb::engine {

// 365.25 ÷ 12 days per month = 1461/48.
inline constexpr int64_t kDaysPerMonthNum = 1461, kDaysPerMonthDen = 48;

struct SeasonPeriod {
  std::string workspaceId, workspace, season, on;
  std::optional<int64_t> profitKrw;  // nothing for a snapshot without a summary
  std::optional<std::string> start{};  // nothing when unknown
  bool first = false;
};

// Periods of season rows, ordered by workspace id, date, then season name.
std::vector<SeasonPeriod> seasonPeriods(const std::vector<SeasonRow>& seasons, const OrderedMap<std::string>& starts);

struct OperatingResult {
  int64_t coveredDays = 0;
  int64_t monthsTenths = 0;  // shown with one decimal; money uses the exact months
  int64_t monthlyKrw = 0, staffKrw = 0, fixedKrw = 0, profitKrw = 0, incomeMonthlyKrw = 0, incomeKrw = 0,
          operatingKrw = 0;
  std::vector<SeasonPeriod> missing;  // seasons with a profit but no known start
};
OperatingResult operatingResult(const std::vector<SeasonPeriod>& periods, const std::optional<CompanyProfile>& profile);

Json toJson(const SeasonPeriod& period);
Json toJson(const OperatingResult& result);

}  // namespace tb::engine
