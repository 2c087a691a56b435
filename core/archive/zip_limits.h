// Limits the ZIP reader enforces before it unpacks anything, so a hostile
// archive is refused instead of exhausting memory (the WebAssembly build
// has at most a few GiB to work with).
#pragma once
#include <cstddef>
#include <cstdint>

namespace tb::archive {

struct ZipLimits {
  // A workbook holds a few dozen parts; ten thousand leaves room for
  // thousands of sheets or pictures while bounding the directory walk.
  size_t maxEntries = 10'000;
  // One part: the largest worksheet a season export produces is a few
  // hundred MiB of XML; above this the grid limit would refuse it anyway.
  uint64_t maxEntryBytes = uint64_t{768} << 20;
  // Everything unpacked together: fits the WebAssembly heap with room for
  // the cells built from it.
  uint64_t maxTotalBytes = uint64_t{1536} << 20;
  // DEFLATE cannot expand more than 1032:1, so a larger declared ratio is a
  // forged header.
  uint64_t maxCompressionRatio = 1100;
};

}  // namespace tb::archive
