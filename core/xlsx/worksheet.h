// Streams one worksheet's XML into rows of typed cells, placing each cell
// by its reference (or after the previous one when it has none).
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/result.h"
#include "core/xlsx/reader.h"

namespace tb::xlsx::inline reading {

struct SheetContext {
  const std::vector<std::string>& sharedStrings;
  const std::vector<bool>& dateStyles;  // by cell style index (s)
  bool date1904 = false;
  uint64_t cellBudget = 0;  // what is left of kMaxWorkbookCells
};

// Fills sheet.rows and sheet.columnCount; sheet.name is left alone.
Result<bool> readWorksheet(std::string_view xml, const SheetContext& context, Sheet& sheet);

}  // namespace tb::xlsx::inline reading
