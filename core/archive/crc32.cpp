#include "core/archive/crc32.h"

#include <array>

namespace tb::archive {
namespace {

// Slicing by sixteen: sixteen tables let the loop take a byte from each of
// sixteen lanes at once; the tables (16 KB) stay in the first-level cache
// while the large parts a workbook holds stream through.
constexpr int kSlices = 16;
using Tables = std::array<std::array<uint32_t, 256>, kSlices>;

constexpr Tables makeTables() {
  Tables t{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t c = i;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    t[0][i] = c;
  }
  for (uint32_t i = 0; i < 256; ++i)
    for (int k = 1; k < kSlices; ++k) t[k][i] = (t[k - 1][i] >> 8) ^ t[0][t[k - 1][i] & 0xFF];
  return t;
}

constexpr Tables kTables = makeTables();

// Four bytes as the stream holds them, low byte first, on any host.
inline uint32_t littleEndian32(const uint8_t* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

inline uint32_t fourLanes(uint32_t w, int table) {
  return kTables[size_t(table + 3)][w & 0xFF] ^ kTables[size_t(table + 2)][(w >> 8) & 0xFF] ^
         kTables[size_t(table + 1)][(w >> 16) & 0xFF] ^ kTables[size_t(table)][w >> 24];
}

}  // namespace

uint32_t crc32(std::span<const uint8_t> data, uint32_t previous) {
  uint32_t c = previous ^ 0xFFFFFFFFu;
  const uint8_t* p = data.data();
  size_t n = data.size();
  while (n >= kSlices) {
    c = fourLanes(c ^ littleEndian32(p), 12) ^ fourLanes(littleEndian32(p + 4), 8) ^
        fourLanes(littleEndian32(p + 8), 4) ^ fourLanes(littleEndian32(p + 12), 0);
    p += kSlices;
    n -= kSlices;
  }
  while (n--) c = kTables[0][(c ^ *p++) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

}  // namespace tb::archive
