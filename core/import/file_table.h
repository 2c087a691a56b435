// A donation file as a table (header row and trimmed data rows), the test
// that drops total and empty rows, and the first header row of a sheet.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/import/roles.h"
#include "core/text/cell_table.h"

namespace tb::import {

struct FileTable {
  std::vector<std::string> headers;
  text::CellTable rows;  // data rows: views into the file's text, kept by the table
};

// "총합", "합계", "소계", "total", "sum" (any letter case), alone in the cell.
bool isTotalLabel(std::string_view cell);

// True when the row is a total line or empty and must not count.
bool isTotalRow(text::CellTable::Row row, const CoreColumns& columns);

// Keeps the rows that pass; returns how many were dropped.
size_t dropTotalRows(FileTable& table);

// Parsed rows → table: the first row is the header, the rest data rows.
FileTable tableFromParsedRows(text::CellTable parsed);

// Sheet rows → table: the header is the first row with two or more filled
// cells, cut after its last filled cell; the rows below are cut to it. The
// rows view texts that owner keeps.
FileTable tableFromSheetRows(const std::vector<std::vector<std::string_view>>& rows,
                             std::shared_ptr<const void> owner);

}  // namespace tb::import
