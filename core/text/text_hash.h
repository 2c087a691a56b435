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
  if (i < s.size()) {
    uint64_t w = 0;
    std::memcpy(&w, s.data() + i, s.size() - i);
    h = mix(h ^ w);
  }
  return mix(h);
}

}  // namespace tb::text
