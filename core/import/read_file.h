// Reading one picked file into a table and its report: CSV text as is,
// workbooks by choosing the sheet that looks most like donations.
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/base/result.h"
#include "core/import/file_table.h"
#include "core/import/types.h"

namespace tb::import {

// A file the operator picked: text for CSV-like files, bytes for .xlsx (or
// for any file whose text is still to be decoded). The tables read from a
// CSV view its text or bytes: they must outlive the import.
struct PickedFile {
  std::string name;
  std::optional<std::string> text;
  std::optional<std::span<const uint8_t>> bytes;
};

struct ReadFile {
  FileTable table;    // total and empty rows removed
  FileReport report;
  std::string_view text;  // the CSV text as picked (CSV only), kept by the table
  std::optional<PlatformMix> mix;
};

bool isXlsxName(std::string_view name);

Result<ReadFile> readFile(const PickedFile& file);

// For the sheet choice: −1 without headers or an amount column, else the
// number of distinct roles × 100000 + data rows.
int64_t sheetScore(const FileTable& table);

}  // namespace tb::import
