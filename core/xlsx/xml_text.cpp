/*
 * Turns arbitrary text into text a workbook part can hold. cellText returns a plain copy when
 * isPlainCellText finds nothing to change; otherwise it filters with xmlSafe, cuts to the unit
 * limit, guards underscore sequences and escapes last. That order matters: the limit is counted on
 * the filtered characters, so neither guards nor entities use it up, and a cut cannot split one.
 */
#include "core/xlsx/xml_text.h"

#include "core/text/utf8.h"

namespace tb::xlsx {
namespace {

bool xmlAllows(char32_t c) {
  if (c == 0x9 || c == 0xA || c == 0xD) return true;
  if (c < 0x20) return false;
  if (c >= 0xD800 && c <= 0xDFFF) return false;
  return c != 0xFFFE && c != 0xFFFF && c <= 0x10FFFF;
}

bool isHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

}  // namespace

std::string xmlSafe(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  size_t pos = 0;
  while (pos < s.size()) {
    unsigned char b = static_cast<unsigned char>(s[pos]);
    if (b >= 0x20 && b < 0x80) {
      out.push_back(char(b));
      ++pos;
      continue;
    }
    size_t len = text::wellFormedLength(s, pos);
    if (len == 0) {
      // Only one byte is skipped, so a valid character right after a malformed byte is still kept.
      ++pos;
      continue;
    }
    size_t at = pos;
    char32_t c = text::nextCodePoint(s, pos);
    if (xmlAllows(c)) out.append(s.substr(at, len));
  }
  return out;
}

void appendEscaped(std::string& out, std::string_view s) {
  // First byte not yet copied: unescaped runs go out whole, and the append after the loop writes
  // the tail.
  size_t start = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    const char* rep = nullptr;
    switch (s[i]) {
      case '&': rep = "&amp;"; break;
      case '<': rep = "&lt;"; break;
      case '>': rep = "&gt;"; break;
      case '"': rep = "&quot;"; break;
      default: continue;
    }
    out.append(s.substr(start, i - start));
    out.append(rep);
    start = i + 1;
  }
  out.append(s.substr(start));
}

std::string escaped(std::string_view s) {
  std::string out;
  appendEscaped(out, s);
  return out;
}

namespace {

// True when cellText would return the text unchanged: well-formed, every
// character allowed, nothing to escape or guard, within the cell limit.
bool isPlainCellText(std::string_view s) {
  size_t pos = 0, units = 0;
  while (pos < s.size()) {
    const auto b = static_cast<unsigned char>(s[pos]);
    if (b >= 0x20 && b < 0x80) {
      // Wider than the real guard test: "_xyz" also takes the slow path, but comes out unchanged.
      if (b == '&' || b == '<' || b == '>' || b == '"' || (b == '_' && pos + 1 < s.size() && s[pos + 1] == 'x'))
        return false;
      ++pos;
      ++units;
      continue;
    }
    if (text::wellFormedLength(s, pos) == 0) return false;
    const char32_t c = text::nextCodePoint(s, pos);
    if (!xmlAllows(c)) return false;
    units += c > 0xFFFF ? 2 : 1;
  }
  return units <= kMaxCellTextUnits;
}

}  // namespace

std::string cellText(std::string_view raw) {
  if (isPlainCellText(raw)) return std::string(raw);
  std::string safe = xmlSafe(raw);
  // Cut by UTF-16 units, never inside a character.
  size_t pos = 0, units = 0;
  while (pos < safe.size()) {
    size_t at = pos;
    char32_t c = text::nextCodePoint(safe, pos);
    units += c > 0xFFFF ? 2 : 1;
    if (units > kMaxCellTextUnits) {
      // After 32766 ASCII characters, a character above U+FFFF brings units to 32768, so it is
      // dropped whole and 32766 units remain.
      safe.resize(at);
      break;
    }
  }
  std::string guarded;
  guarded.reserve(safe.size());
  for (size_t i = 0; i < safe.size(); ++i) {
    if (safe[i] == '_' && i + 6 < safe.size() && safe[i + 1] == 'x' && isHex(safe[i + 2]) && isHex(safe[i + 3]) &&
        isHex(safe[i + 4]) && isHex(safe[i + 5]) && safe[i + 6] == '_') {
      // "_x0041_" becomes "_x005F_x0041_". The loop advances by one character, so the shared
      // middle underscore of "_x0041_x0042_" is guarded too.
      guarded += "_x005F";
    }
    guarded.push_back(safe[i]);
  }
  std::string out;
  appendEscaped(out, guarded);
  return out;
}

}  // namespace tb::xlsx
