// UTF-8 encoding and decoding of single code points, shared by the text
// decoders, the Unicode helpers and the patterns. Lenient on input: a byte
// that does not start a well-formed sequence reads as U+FFFD.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace tb::text {

inline constexpr char32_t kReplacementChar = 0xFFFD;

void appendUtf8(std::string& out, char32_t cp);

// Reads the code point starting at s[pos] and advances pos past it (one byte
// for a malformed sequence, which reads as U+FFFD).
char32_t nextCodePoint(std::string_view s, size_t& pos);

// Length of the well-formed sequence at s[pos], or 0 when it is malformed.
size_t wellFormedLength(std::string_view s, size_t pos);

std::u32string toUtf32(std::string_view s);
std::string toUtf8(std::u32string_view s);

}  // namespace tb::text
