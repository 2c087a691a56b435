// Reading ZIP archives held in memory: the central directory, then stored
// or deflated entries on demand, each checked against its CRC and sizes.
// ZIP64 and encrypted archives are refused.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/archive/zip_limits.h"
#include "core/base/result.h"

namespace tb::archive {

struct ZipEntry {
  std::string name;  // as stored; UTF-8 when utf8Name
  bool utf8Name = false;
  uint16_t method = 0;  // 0 stored, 8 deflated
  uint32_t crc = 0;
  uint64_t compressedSize = 0;
  uint64_t uncompressedSize = 0;
  uint64_t localHeaderOffset = 0;
};

class ZipReader {
 public:
  // The bytes must outlive the reader.
  static Result<ZipReader> open(std::span<const uint8_t> bytes, const ZipLimits& limits = {});

  const std::vector<ZipEntry>& entries() const { return entries_; }
  // The first entry with exactly this name, or nullptr.
  const ZipEntry* find(std::string_view name) const;
  Result<std::vector<uint8_t>> read(const ZipEntry& entry) const;

 private:
  std::span<const uint8_t> bytes_;
  std::vector<ZipEntry> entries_;
};

}  // namespace tb::archive
