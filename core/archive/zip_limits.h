// Limits the ZIP reader enforces before it unpacks anything, so a hostile
// archive is refused instead of exhausting memory (the WebAssembly build
// has at most 2 GiB to work with).
#pragma once
#include <cstddef>
#include <cstdint>

namespace tb::archive {

struct ZipLimits {
  // A workbook holds a few dozen parts; ten thousand leaves room for
  // thousands of sheets or pictures while bounding the directory walk.
  size_t maxEntries = 10'000;
  // One part: a season export of a million donations is about 200 MiB of
  // sheet XML; above this the cell limit would refuse the sheet anyway.
  uint64_t maxEntryBytes = uint64_t{512} << 20;
  // Everything unpacked together (parts are unpacked one at a time, so
  // this bounds the work, not the peak): leaves room in the 2 GiB
  // WebAssembly heap for the cells built from the largest part.
  uint64_t maxTotalBytes = uint64_t{1024} << 20;
  // DEFLATE cannot expand more than 1032:1, so a larger declared ratio is a
  // forged header.
  uint64_t maxCompressionRatio = 1100;
};

}  // namespace tb::archive
