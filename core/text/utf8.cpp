#include "core/text/utf8.h"

#include "core/text/byte_scan.h"

namespace tb::text {

void appendUtf8(std::string& out, char32_t cp) {
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacementChar;
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

namespace {

// Well-formed length (or 0), and in skip the bytes a decoder replaces with
// one U+FFFD when malformed: the longest valid start of a sequence, at least
// one byte (the rule browsers' decoders follow).
size_t sequenceAt(std::string_view s, size_t pos, size_t& skip) {
  const auto at = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
  skip = 1;
  const unsigned char b0 = at(pos);
  if (b0 < 0x80) return 1;
  size_t len;
  unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    len = 2;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    len = 3;
    if (b0 == 0xE0) lo = 0xA0;  // overlong
    if (b0 == 0xED) hi = 0x9F;  // surrogates
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    len = 4;
    if (b0 == 0xF0) lo = 0x90;  // overlong
    if (b0 == 0xF4) hi = 0x8F;  // past U+10FFFF
  } else {
    return 0;
  }
  for (size_t i = 1; i < len; ++i) {
    if (pos + i >= s.size()) return 0;
    const unsigned char b = at(pos + i);
    if (i == 1 ? (b < lo || b > hi) : (b & 0xC0) != 0x80) return 0;
    skip = i + 1;
  }
  return len;
}

}  // namespace

size_t wellFormedLength(std::string_view s, size_t pos) {
  size_t skip;
  return sequenceAt(s, pos, skip);
}

char32_t nextCodePoint(std::string_view s, size_t& pos) {
  size_t skip;
  const size_t len = sequenceAt(s, pos, skip);
  const auto at = [&](size_t i) { return static_cast<char32_t>(static_cast<unsigned char>(s[pos + i])); };
  char32_t cp;
  switch (len) {
    case 1: cp = at(0); break;
    case 2: cp = ((at(0) & 0x1F) << 6) | (at(1) & 0x3F); break;
    case 3: cp = ((at(0) & 0x0F) << 12) | ((at(1) & 0x3F) << 6) | (at(2) & 0x3F); break;
    case 4: cp = ((at(0) & 0x07) << 18) | ((at(1) & 0x3F) << 12) | ((at(2) & 0x3F) << 6) | (at(3) & 0x3F); break;
    default: pos += skip; return kReplacementChar;
  }
  pos += len;
  return cp;
}

bool isWellFormedUtf8(std::string_view s) {
  const auto at = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
  for (size_t pos = bytes::findNonAscii(s, 0); pos < s.size();) {
    const unsigned char c = at(pos);
    // Three-byte sequences led by E1-EC (Hangul mostly), which any two
    // trailing bytes complete; ED leads the last Hangul syllables, where a
    // second byte past 9F would be a surrogate.
    if (c >= 0xE1 && c <= 0xED && pos + 2 < s.size() && (at(pos + 1) & (c == 0xED ? 0xE0 : 0xC0)) == 0x80 &&
        (at(pos + 2) & 0xC0) == 0x80) {
      pos += 3;
    } else if (c < 0x80) {
      // Plain ASCII runs are the common case between other letters.
      pos = bytes::findNonAscii(s, pos + 1);
      continue;
    } else {
      const size_t len = wellFormedLength(s, pos);
      if (len == 0) return false;
      pos += len;
    }
  }
  return true;
}

std::u32string toUtf32(std::string_view s) {
  std::u32string out;
  out.reserve(s.size());
  for (size_t pos = 0; pos < s.size();) out.push_back(nextCodePoint(s, pos));
  return out;
}

std::string toUtf8(std::u32string_view s) {
  std::string out;
  out.reserve(s.size());
  for (char32_t cp : s) appendUtf8(out, cp);
  return out;
}

}  // namespace tb::text
