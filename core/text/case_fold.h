// What case-insensitive JavaScript patterns compare characters as: the
// upper case when it is a single character (and no ASCII stand-in for a
// non-ASCII letter). The table is generated from a JavaScript engine.
#pragma once
#include <vector>

namespace tb::text {

char32_t jsCanonicalCaseFromTable(char32_t c);

inline char32_t jsCanonicalCase(char32_t c) {
  if (c < 0x80) return (c >= 'a' && c <= 'z') ? c - 32 : c;
  if (c >= 0xAC00 && c <= 0xD7A3) return c;  // Hangul syllables have no case
  return jsCanonicalCaseFromTable(c);
}

// Every other character whose canonical case is the given one.
const std::vector<char32_t>& charactersFoldingTo(char32_t canonical);

}  // namespace tb::text
