// zlib as the reference the archive code is checked against (tests only).
#pragma once
#include <cstdint>
#include <span>
#include <vector>

namespace tb::testing {

std::vector<uint8_t> zlibDeflateRaw(std::span<const uint8_t> data, int level, int strategy = 0);
std::vector<uint8_t> zlibInflateRaw(std::span<const uint8_t> data, size_t expected);

}  // namespace tb::testing
