// Limits on the donation CSV files the importer reads, checked by measuring
// the text before anything is built from it, so an oversized file is
// refused at once with the limit in the message.
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "core/text/csv.h"
#include "core/xlsx/limits.h"

namespace tb::import {

// The rows of the largest sheet a spreadsheet program would open (header
// included): a file past it never came out of one.
inline constexpr size_t kMaxCsvRows = xlsx::kMaxRows;
// Columns likewise; real exports have a dozen or two.
inline constexpr size_t kMaxCsvColumns = xlsx::kMaxColumns;
// All cells together, the budget the workbook reader has too: the cells of
// the import fit the 2 GiB WebAssembly heap with the text beside them.
inline constexpr size_t kMaxCsvCells = xlsx::kMaxWorkbookCells;
// One field: a spreadsheet cell holds at most 32,767 characters, four bytes
// each at most in UTF-8, with quotes doubled around it.
inline constexpr size_t kMaxCsvFieldBytes = 32'767 * 4 * 2;

// The limits above as the CSV reader's bounds.
inline constexpr text::CsvShape kCsvLimits{kMaxCsvRows, kMaxCsvColumns, kMaxCsvCells, kMaxCsvFieldBytes};

// The Korean refusal when the text passes a limit, or none.
std::optional<std::string> csvLimitRefusal(const std::string& name, std::string_view text);
// The same for a shape already measured (past a limit or not).
std::optional<std::string> csvShapeRefusal(const std::string& name, const text::CsvShape& shape);

}  // namespace tb::import
