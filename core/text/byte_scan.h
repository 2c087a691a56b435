// Finding the next special byte several bytes at a time: CSV cells, JSON
// strings and UTF-8 text are mostly long runs of ordinary bytes. Plain
// 64-bit words everywhere; the module built with SIMD looks at 16 bytes
// first.
#pragma once
#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

#ifdef __wasm_simd128__
#include <wasm_simd128.h>
#endif

namespace tb::text::bytes {

inline constexpr uint64_t kOnes = 0x0101010101010101ull;
inline constexpr uint64_t kHighBits = 0x8080808080808080ull;
inline constexpr bool kWords = std::endian::native == std::endian::little;

// The eight bytes at p (which must be readable), first byte lowest.
inline uint64_t wordAt(const char* p) {
  uint64_t w;
  std::memcpy(&w, p, sizeof w);
  return w;
}

// High bit set in each byte equal to b. Bytes past the first match may be
// marked falsely (a borrow runs upward), so only the lowest mark counts.
inline uint64_t bytesEqual(uint64_t word, unsigned char b) {
  const uint64_t x = word ^ (kOnes * b);
  return (x - kOnes) & ~x & kHighBits;
}

// High bit set in each byte below n (n at most 0x80); the lowest mark is exact.
inline uint64_t bytesBelow(uint64_t word, unsigned char n) { return (word - kOnes * n) & ~word & kHighBits; }

// High bit set in each byte of 0x80 and above (exact in every byte).
inline uint64_t bytesHigh(uint64_t word) { return word & kHighBits; }

// Index of the byte that holds the lowest mark (marks must be non-zero).
inline size_t firstMarked(uint64_t marks) { return static_cast<size_t>(std::countr_zero(marks)) >> 3; }

// The first position at or after pos whose word test marks a byte, checked
// a word at a time while eight bytes remain and byte by byte after; s.size()
// when there is none. marks(word) and one(byte) must agree.
template <class Marks, class One>
size_t findMarked(std::string_view s, size_t pos, Marks&& marks, One&& one) {
  if constexpr (kWords) {
    for (; pos + 8 <= s.size(); pos += 8)
      if (const uint64_t m = marks(wordAt(s.data() + pos))) return pos + firstMarked(m);
  }
  for (; pos < s.size(); ++pos)
    if (one(static_cast<unsigned char>(s[pos]))) return pos;
  return s.size();
}

// The first position at or after pos holding a, b or c; s.size() when none.
inline size_t findAnyOf(std::string_view s, size_t pos, char a, char b, char c) {
#ifdef __wasm_simd128__
  const v128_t va = wasm_i8x16_splat(a), vb = wasm_i8x16_splat(b), vc = wasm_i8x16_splat(c);
  for (; pos + 16 <= s.size(); pos += 16) {
    const v128_t v = wasm_v128_load(s.data() + pos);
    const v128_t hit = wasm_v128_or(wasm_v128_or(wasm_i8x16_eq(v, va), wasm_i8x16_eq(v, vb)), wasm_i8x16_eq(v, vc));
    if (const uint32_t bits = wasm_i8x16_bitmask(hit)) return pos + static_cast<size_t>(std::countr_zero(bits));
  }
#endif
  const auto ua = static_cast<unsigned char>(a), ub = static_cast<unsigned char>(b),
             uc = static_cast<unsigned char>(c);
  return findMarked(
      s, pos, [&](uint64_t w) { return bytesEqual(w, ua) | bytesEqual(w, ub) | bytesEqual(w, uc); },
      [&](unsigned char x) { return x == ua || x == ub || x == uc; });
}

// The first position at or after pos holding b; s.size() when none.
inline size_t findByte(std::string_view s, size_t pos, char b) {
  const auto ub = static_cast<unsigned char>(b);
  return findMarked(s, pos, [&](uint64_t w) { return bytesEqual(w, ub); }, [&](unsigned char x) { return x == ub; });
}

// The first byte at or after pos that is not ASCII; s.size() when none.
inline size_t findNonAscii(std::string_view s, size_t pos) {
#ifdef __wasm_simd128__
  for (; pos + 16 <= s.size(); pos += 16)
    if (const uint32_t bits = wasm_i8x16_bitmask(wasm_v128_load(s.data() + pos)))
      return pos + static_cast<size_t>(std::countr_zero(bits));
#endif
  return findMarked(s, pos, bytesHigh, [](unsigned char x) { return x >= 0x80; });
}

}  // namespace tb::text::bytes
