// Turns a workbook into the bytes of an .xlsx file (a ZIP of XML parts).
// The same workbook and date always give the same bytes.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "core/xlsx/workbook.h"

namespace tb::xlsx {

// isoDate ("YYYY-MM-DD") dates the document properties and the archive entries.
std::vector<uint8_t> workbookToBuffer(const Workbook& book, const std::string& isoDate);

}  // namespace tb::xlsx
