// Grouping donation rows per BJ with per-donor totals, and the issues the
// settle screen lists (negative scores, corrected rows, no BJ, repeats).
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "core/import/types.h"

namespace tb::import {

struct AggregateOptions {
  bool includeRepresentative = true;
  bool includeUnassigned = false;
  // Default: the name starts with "대표" or a representative row carries it.
  std::function<bool(const std::string&)> isRepresentative;
};

GroupResult aggregate(const std::vector<DonationRow>& rows, const AggregateOptions& options);

}  // namespace tb::import
