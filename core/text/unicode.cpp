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

namespace {

// Bytes no JS white space starts with: visible ASCII and the lead bytes of
// the Hangul syllables (EA-ED), which most cells begin with.
bool startsUnspaced(std::string_view s) {
  const unsigned char c = static_cast<unsigned char>(s.front());
  return (c > 0x20 && c < 0x7F) || (c >= 0xEA && c <= 0xED);
}

// The same for the last code point: visible ASCII, or a well-formed
// three-byte sequence led by EA-ED.
bool endsUnspaced(std::string_view s) {
  const size_t n = s.size();
  const unsigned char c = static_cast<unsigned char>(s[n - 1]);
  if (c > 0x20 && c < 0x7F) return true;
  if (n < 3 || (c & 0xC0) != 0x80 || (static_cast<unsigned char>(s[n - 2]) & 0xC0) != 0x80) return false;
  const unsigned char lead = static_cast<unsigned char>(s[n - 3]);
  return lead >= 0xEA && lead <= 0xED;
}

}  // namespace

std::string_view jsTrimView(std::string_view s) {
  if (s.empty() || (startsUnspaced(s) && endsUnspaced(s))) return s;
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
