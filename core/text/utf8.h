// UTF-8 encoding and decoding of single code points, shared by the text
// decoders, the Unicode helpers and the patterns. Lenient on input:
// malformed bytes read as U+FFFD.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace tb::text {

inline constexpr char32_t kReplacementChar = 0xFFFD;

void appendUtf8(std::string& out, char32_t cp);

// Reads the code point starting at s[pos] and advances pos past it. A
// malformed sequence reads as one U+FFFD and is skipped as browsers' decoders
// do: its longest valid start, at least one byte.
char32_t nextCodePoint(std::string_view s, size_t& pos);

// Length of the well-formed sequence at s[pos], or 0 when it is malformed.
size_t wellFormedLength(std::string_view s, size_t pos);

// True when the whole text is well-formed UTF-8 (no overlongs, no surrogates).
bool isWellFormedUtf8(std::string_view s);

std::u32string toUtf32(std::string_view s);
std::string toUtf8(std::u32string_view s);

}  // namespace tb::text
