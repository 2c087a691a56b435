// The parts of the Unicode seam that need no tables: lengths and trimming.
#include "core/text/unicode.h"

#include "core/text/utf8.h"

namespace tb::text {

bool isJsSpace(char32_t cp) {
  switch (cp) {
    case 0x09: case 0x0A: case 0x0B: case 0x0C: case 0x0D: case 0x20:
    case 0xA0: case 0x1680: case 0x2028: case 0x2029: case 0x202F: case 0x205F: case 0x3000: case 0xFEFF:
      return true;
    default:
      return cp >= 0x2000 && cp <= 0x200A;
  }
}

size_t codePointCount(std::string_view s) {
  size_t n = 0;
  for (size_t pos = 0; pos < s.size(); ++n) nextCodePoint(s, pos);
  return n;
}

size_t utf16Length(std::string_view s) {
  size_t n = 0;
  for (size_t pos = 0; pos < s.size();) n += nextCodePoint(s, pos) >= 0x10000 ? 2 : 1;
  return n;
}

std::string_view jsTrimView(std::string_view s) {
  if (!mayHaveJsSpaceAtEdges(s)) return s;
  size_t begin = 0;
  while (begin < s.size()) {
    size_t next = begin;
    if (!isJsSpace(nextCodePoint(s, next))) break;
    begin = next;
  }
  size_t end = s.size();
  while (end > begin) {
    // Every JS space is a well-formed sequence of at most three bytes.
    size_t start = end - 1;
    while (start > begin && end - start < 3 && (static_cast<unsigned char>(s[start]) & 0xC0) == 0x80) --start;
    size_t next = start;
    if (!isJsSpace(nextCodePoint(s, next)) || next != end) break;
    end = start;
  }
  return s.substr(begin, end - begin);
}

std::string jsTrim(std::string_view s) { return std::string(jsTrimView(s)); }

}  // namespace tb::text
