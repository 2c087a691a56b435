// The Unicode seam: normalisation and Korean collation. ICU natively; the
// page's String.prototype.normalize and Intl.Collator in WebAssembly.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace tb::text {

std::string nfkc(std::string_view s);
std::string nfc(std::string_view s);

// Intl.Collator('ko', {numeric: true}).compare: negative, 0 or positive.
int koCompare(std::string_view a, std::string_view b);

// Stable sort order of the texts under koCompare (indices into texts).
std::vector<size_t> koSortOrder(const std::vector<std::string>& texts);

// Code points (what a user counts as characters) and UTF-16 units.
size_t codePointCount(std::string_view s);
size_t utf16Length(std::string_view s);

// JavaScript's trim(): removes every white space JS knows, U+00A0, U+3000
// and U+FEFF included, from both ends.
std::string jsTrim(std::string_view s);
// The same, as a view into s (no copy).
std::string_view jsTrimView(std::string_view s);

// False when neither end can hold a JS space: the first and last code
// points are visible ASCII or Hangul syllables (lead bytes EA-ED), as most
// cells' are. Inline, so a table of cells asks before calling jsTrimView.
inline bool mayHaveJsSpaceAtEdges(std::string_view s) {
  if (s.empty()) return false;
  const auto at = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char first = at(0), last = at(s.size() - 1);
  if (!((first > 0x20 && first < 0x7F) || (first >= 0xEA && first <= 0xED))) return true;
  if (last > 0x20 && last < 0x7F) return false;
  const size_t n = s.size();
  if (n < 3 || (last & 0xC0) != 0x80 || (at(n - 2) & 0xC0) != 0x80) return true;
  return !(at(n - 3) >= 0xEA && at(n - 3) <= 0xED);
}

// JavaScript's WhiteSpace or LineTerminator (what \s and trim() know).
bool isJsSpace(char32_t cp);

// JavaScript's toLowerCase (full Unicode through the seam).
std::string jsLower(std::string_view s);

}  // namespace tb::text
