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

// Rows × columns of the sheets' used ranges, empty cells included (every
// row is as long as the widest), summed over the workbook: a million
// donations across sixteen columns. A cell costs 32 bytes in WebAssembly,
// so the grids stay within half a GiB of the 2 GiB heap next to the XML.
inline constexpr uint64_t kMaxWorkbookCells = 16'000'000;

// The bytes of text all cells of a workbook come to, a shared string
// counted once per cell that shows it: a million donations of sixteen
// columns average well under sixteen bytes a cell. Bounds what a small
// file repeating one long shared string could expand to.
inline constexpr uint64_t kMaxWorkbookTextBytes = uint64_t{256} << 20;

// Distinct shared strings: every cell of the largest sheet may hold its own.
inline constexpr size_t kMaxSharedStrings = kMaxWorkbookCells;

// What the ZIP container may unpack (see core/archive/zip_limits.h). The
// reader also holds the bytes it unpacks in total to maxTotalBytes, so a
// part listed under many sheets is not unpacked over and over.
inline constexpr archive::ZipLimits kWorkbookZipLimits = {};

}  // namespace tb::xlsx::inline reading
