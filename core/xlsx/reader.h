// Reading .xlsx workbooks: every worksheet as rows of typed cells, and the
// cell texts the importers work with.
#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/result.h"
#include "core/text/text_ids.h"

// An inline namespace: the workbook writer has its own Cell and Workbook
// under tb::xlsx, and distinct link names keep the two types from ever being
// merged by the linker. Code that includes only this header says xlsx::Cell.
namespace tb::xlsx::inline reading {

enum class CellKind { Empty, Number, Text, Boolean, Date, Error };

struct Cell {
  CellKind kind = CellKind::Empty;
  double number = 0;  // Number, Date (the serial in the workbook's date system), Boolean (0/1)
  std::string text;   // Text (shared, inline, rich runs joined), Error ("#N/A"), formula results
};

struct Sheet {
  std::string name;
  // rows[r][c] is the cell at row r+1, column c+1; rows are as long as the
  // sheet's column count (its used range), empty rows included.
  std::vector<std::vector<Cell>> rows;
  size_t columnCount = 0;
};

struct Workbook {
  std::vector<Sheet> sheets;  // in workbook order
  bool date1904 = false;
};

// A sheet as the importers read it: what sheetTexts gives, as views into
// the workbook's texts.
struct SheetTexts {
  std::string name;
  std::vector<std::vector<std::string_view>> rows;
  std::vector<std::vector<std::string>> copied() const;
};

// What the sheets' texts view: a cell showing a shared string views it
// (never a copy per cell, however often it is repeated); every other text,
// numbers and dates as written for importing, is kept once.
struct WorkbookTextStore {
  std::vector<std::string> sharedStrings;
  text::TextIds ownTexts;
};

struct WorkbookTexts {
  std::vector<SheetTexts> sheets;  // in workbook order
  bool date1904 = false;
  std::shared_ptr<const WorkbookTextStore> texts;  // what the rows view
};

// Refuses with a Korean message: not a ZIP, not a workbook, encrypted,
// old .xls, limits exceeded (see core/xlsx/limits.h).
Result<Workbook> readWorkbook(std::span<const uint8_t> bytes);

// The text of a cell for importing: whole numbers in decimal, others rounded
// to six decimals as JavaScript writes them, TRUE/FALSE, dates as
// "YYYY-MM-DD HH:MM:SS" in UTC.
std::string cellText(const Cell& cell, bool date1904);

// The sheet as text rows: each non-empty row, cells 1..columnCount, trimmed.
std::vector<std::vector<std::string>> sheetTexts(const Sheet& sheet, bool date1904);

// readWorkbook and then sheetTexts of every sheet, without building the
// cells on the way: the same texts, the same refusals.
Result<WorkbookTexts> readWorkbookTexts(std::span<const uint8_t> bytes);

}  // namespace tb::xlsx::inline reading
