// Hashing and comparing short texts for the numbering tables (texts, row
// keys, repeat keys), eight bytes at a time and inlined: cells are a few dozen bytes, where the library's hash
// and compare spend more on the call and the tail than on the text (and on
// WebAssembly compare byte by byte). The hash is the same 64 bits on every
// build, so a table may take its slot from the low bits and a tag from the
// high ones.
#pragma once
#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace tb::text {

namespace text_hash_detail {

inline uint64_t load64(const char* p) {
  uint64_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

inline uint64_t load32(const char* p) {
  uint32_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

inline uint64_t mix(uint64_t h, uint64_t word) {
  h = (h ^ word) * 0xBF58476D1CE4E5B9ull;
  return h ^ (h >> 31);
}

}  // namespace text_hash_detail

// seed: the hash of the parts before, for a key made of several texts.
inline uint64_t hashText(std::string_view s, uint64_t seed = 0) {
  using namespace text_hash_detail;
  const char* p = s.data();
  const size_t n = s.size();
  uint64_t h = 0x9E3779B97F4A7C15ull ^ n ^ seed;
  if (n >= 8) {
    size_t i = 0;
    for (; i + 8 < n; i += 8) h = mix(h, load64(p + i));
    h = mix(h, load64(p + n - 8));  // the last eight, overlapping the word before
  } else if (n >= 4) {
    h = mix(h, load32(p) | (load32(p + n - 4) << 32));
  } else if (n > 0) {
    const auto byte = [&](size_t i) { return static_cast<uint64_t>(static_cast<unsigned char>(p[i])); };
    h = mix(h, byte(0) | (byte(n / 2) << 8) | (byte(n - 1) << 16));
  }
  h *= 0x94D049BB133111EBull;
  return h ^ (h >> 29);
}

inline bool sameText(std::string_view a, std::string_view b) {
  using namespace text_hash_detail;
  const size_t n = a.size();
  if (n != b.size()) return false;
  const char* p = a.data();
  const char* q = b.data();
  if (n >= 8) {
    for (size_t i = 0; i + 8 < n; i += 8)
      if (load64(p + i) != load64(q + i)) return false;
    return load64(p + n - 8) == load64(q + n - 8);
  }
  if (n >= 4) return load32(p) == load32(q) && load32(p + n - 4) == load32(q + n - 4);
  for (size_t i = 0; i < n; ++i)
    if (p[i] != q[i]) return false;
  return true;
}

// The order of std::string_view::compare (bytes as unsigned), as its sign.
inline int compareText(std::string_view a, std::string_view b) {
  using namespace text_hash_detail;
  static_assert(std::endian::native == std::endian::little, "words are loaded first byte lowest");
  const size_t n = a.size() < b.size() ? a.size() : b.size();
  const char* p = a.data();
  const char* q = b.data();
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    const uint64_t x = load64(p + i), y = load64(q + i);
    // The first differing byte decides: as big-endian numbers, the words
    // order the same way.
    if (x != y) return __builtin_bswap64(x) < __builtin_bswap64(y) ? -1 : 1;
  }
  for (; i < n; ++i)
    if (p[i] != q[i]) return static_cast<unsigned char>(p[i]) < static_cast<unsigned char>(q[i]) ? -1 : 1;
  return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}

}  // namespace tb::text
