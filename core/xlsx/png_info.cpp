/*
 * Checks the signature and the first chunk's type, then reads the big-endian width and height at
 * their fixed offsets, 16 and 20.
 */
#include "core/xlsx/png_info.h"

namespace tb::xlsx {
namespace {

constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr size_t kHeaderEnd = 24;  // signature, IHDR length and type, width, height

uint32_t bigEndian32(std::span<const uint8_t> b, size_t at) {
  return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3];
}

}  // namespace

std::optional<PngSize> pngSize(std::span<const uint8_t> b) {
  // Covers the fixed indices below, which reach byte 23.
  if (b.size() < kHeaderEnd) return std::nullopt;
  for (size_t i = 0; i < 8; ++i)
    if (b[i] != kSignature[i]) return std::nullopt;
  if (b[12] != 'I' || b[13] != 'H' || b[14] != 'D' || b[15] != 'R') return std::nullopt;
  PngSize s{bigEndian32(b, 16), bigEndian32(b, 20)};
  // PNG does not allow a zero dimension, so such a header gives no size.
  if (s.width == 0 || s.height == 0) return std::nullopt;
  return s;
}

}  // namespace tb::xlsx
