// Limits on what a workbook may ask the reader to build. Excel's own grid
// is 1,048,576 rows by 16,384 columns; a season's donation export is far
// smaller, so the cell budget is sized for the largest real export with
// plenty of room, and refuses sheets that would only exhaust memory.
#pragma once
#include <cstddef>
#include <cstdint>

#include "core/archive/zip_limits.h"

namespace tb::xlsx::inline reading {

// Excel's grid: a reference beyond it is not a real cell.
inline constexpr uint32_t kMaxRows = 1'048'576;
inline constexpr uint32_t kMaxColumns = 16'384;

// Rows × columns of one sheet's used range, empty cells included (every
// row is as long as the widest): a million donations across sixteen
// columns. A cell costs 32 bytes in WebAssembly, so the grid stays within
// half a GiB of the 2 GiB heap next to its XML.
inline constexpr uint64_t kMaxSheetCells = 16'000'000;

// Distinct shared strings: every cell of the largest sheet may hold its own.
inline constexpr size_t kMaxSharedStrings = kMaxSheetCells;

// What the ZIP container may unpack (see core/archive/zip_limits.h).
inline constexpr archive::ZipLimits kWorkbookZipLimits = {};

}  // namespace tb::xlsx::inline reading
