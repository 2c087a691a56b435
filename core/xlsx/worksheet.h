// Streams one worksheet's XML into rows of typed cells, or straight into the
// trimmed cell texts the importers read, placing each cell by its reference
// (or after the previous one when it has none).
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
  // What is left of kMaxWorkbookTextBytes, spent as cells are placed (a
  // shared string counts each time a cell repeats it).
  mutable uint64_t textBudget = 0;
};

// Fills sheet.rows and sheet.columnCount; sheet.name is left alone.
Result<bool> readWorksheet(std::string_view xml, const SheetContext& context, Sheet& sheet);

// The texts sheetTexts would give for the same sheet, without building the
// cells. gridCells receives what the sheet takes of the cell budget (its
// rows, empty ones included, times its column count).
// Texts that are not shared strings go into ownTexts.
Result<bool> readWorksheetTexts(std::string_view xml, const SheetContext& context, SheetTexts& sheet,
                                text::TextIds& ownTexts, uint64_t& gridCells);

// One cell's text for importing, trimmed (see sheetTexts); text views the
// cell's own text for Text and Error cells.
std::string cellImportText(CellKind kind, double number, std::string_view text, bool date1904);

}  // namespace tb::xlsx::inline reading
