// A quick hash of short texts (cells of a row) for the tables that number
// keys: eight bytes per step, every byte reaching the low bits the tables
// index by. Not for anything stored: its values may change between builds.
#pragma once
#include <cstdint>
#include <cstring>
#include <string_view>

namespace tb::text {

inline uint64_t hashText(std::string_view s, uint64_t seed = 0) {
  constexpr uint64_t kMul = 0x9E3779B97F4A7C15ull;
  const auto mix = [](uint64_t h) {
    h *= kMul;
    return h ^ (h >> 32);
  };
  uint64_t h = mix(seed ^ s.size());
  size_t i = 0;
  for (; i + 8 <= s.size(); i += 8) {
    uint64_t w;
    std::memcpy(&w, s.data() + i, 8);
    h = mix(h ^ w);
  }
  // The last bytes without a copy of variable length (a call in the module):
  // the word ending at the text's end when it is long enough, else two
  // overlapping halves or single bytes.
  const size_t rest = s.size() - i;
  if (rest == 0) return mix(h);
  const unsigned char* p = reinterpret_cast<const unsigned char*>(s.data());
  uint64_t w;
  if (s.size() >= 8) {
    std::memcpy(&w, p + s.size() - 8, 8);
  } else if (rest >= 4) {
    uint32_t lo, hi;
    std::memcpy(&lo, p + i, 4);
    std::memcpy(&hi, p + s.size() - 4, 4);
    w = lo | (static_cast<uint64_t>(hi) << 32);
  } else {
    w = p[i] | (static_cast<uint64_t>(p[i + rest / 2]) << 8) | (static_cast<uint64_t>(p[s.size() - 1]) << 16);
  }
  return mix(mix(h ^ w));
}

}  // namespace tb::text
