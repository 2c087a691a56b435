// CSV reading and writing: double quotes, quoted line breaks, empty lines
// skipped, delimiter guessing among comma, tab and semicolon.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/text/cell_table.h"

namespace tb::text {

using CsvRow = std::vector<std::string>;

struct CsvOptions {
  char delimiter = ',';
  bool skipEmptyLines = true;
  bool trimCells = false;
};

// The size of a CSV text as parseCsvCells reads it (empty lines not counted).
struct CsvShape {
  size_t rows = 0;
  size_t widestRow = 0;     // cells
  size_t cells = 0;
  size_t longestField = 0;  // bytes as written, quotes included
};

inline constexpr CsvShape kNoCsvBounds{SIZE_MAX, SIZE_MAX, SIZE_MAX, SIZE_MAX};

// True when any figure of shape is past its bound.
bool isPast(const CsvShape& shape, const CsvShape& bounds);


std::vector<CsvRow> parseCsv(std::string_view text, const CsvOptions& options = {});

// The same rows as views: into text (which must outlive the table) where a
// cell is written plainly, into the table's own texts where doubled quotes
// were undone.
CellTable parseCsvCells(std::string_view text, const CsvOptions& options = {});

// The same within bounds, measuring while it reads: once a figure passes its
// bound in `stopPast` the parse stops, and the result holds no rows and the
// shape measureCsv finds. An oversized text is refused without its table
// being built, and a text within the bounds is read in one pass.
struct BoundedCells {
  CellTable table;
  std::optional<CsvShape> past;
};
BoundedCells parseCsvCellsWithin(std::string_view text, const CsvOptions& options, const CsvShape& stopPast);

// The text's shape measured without building anything. The scan stops as
// soon as one figure passes its bound in `stopPast`, with that figure past it.
CsvShape measureCsv(std::string_view text, char delimiter, const CsvShape& stopPast);

// Comma, tab or semicolon, whichever splits the first lines most consistently.
char guessDelimiter(std::string_view text);

// One field written for a CSV file: quoted when it holds the delimiter, a
// quote or a line break.
std::string csvField(std::string_view value, char delimiter = ',');
// The same, appended to out (no text of its own for every field).
void appendCsvField(std::string& out, std::string_view value, char delimiter = ',');

}  // namespace tb::text
