// Comparing a workbook's per-streamer totals sheet with the sum of its
// data rows, so the operator sees at once whether the export is whole.
#pragma once
#include <optional>

#include "core/import/file_table.h"
#include "core/import/types.h"

namespace tb::import {

// The totals sheet's name matches "스트리머별…총합" or "bj별…합계".
bool isTotalsSheetName(std::string_view name);

// data: the donation table before total rows are dropped. None when a
// needed column is missing on either side.
std::optional<SummaryCheck> summaryCheck(const std::string& sheetName, const FileTable& totals,
                                         const FileTable& data);

}  // namespace tb::import
