// Grouping donation rows per BJ with per-donor totals, and the issues the
// settle screen lists (negative scores, corrected rows, no BJ, repeats).
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/import/row_records.h"
#include "core/import/types.h"

namespace tb::import {

struct AggregateOptions {
  bool includeRepresentative = true;
  bool includeUnassigned = false;
  // Default: the name starts with "대표" or a representative row carries it.
  std::function<bool(const std::string&)> isRepresentative;
};

GroupResult aggregate(const std::vector<DonationRow>& rows, const AggregateOptions& options);

// The same over records: rows[i] for every i of which, in that order;
// isRepresentative is asked once per distinct BJ name. Without withNotes the
// result has no row notes (and repeats are not looked for).
GroupResult aggregateRecords(RecordTexts& texts, const std::vector<RowRecord>& rows,
                             const std::vector<uint32_t>& which, bool includeRepresentative, bool includeUnassigned,
                             const std::function<bool(std::string_view)>& isRepresentative, bool withNotes = true);

}  // namespace tb::import
