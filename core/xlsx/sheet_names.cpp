/*
 * Turns a wanted name into a sheet name by cleaning it, cutting it and then numbering it until its
 * lowered form is unused. The result is not recorded in the used names, so a caller naming several
 * sheets must add each one before asking for the next.
 */
#include "core/xlsx/sheet_names.h"

#include "core/text/unicode.h"
#include "core/text/utf8.h"

namespace tb::xlsx {
namespace {

bool forbidden(char32_t c) {
  return c == ':' || c == '\\' || c == '/' || c == '?' || c == '*' || c == '[' || c == ']' || c < 0x20;
}

std::string cleaned(const std::string& name) {
  std::string out;
  size_t pos = 0;
  bool space = false;
  while (pos < name.size()) {
    char32_t c = text::nextCodePoint(name, pos);
    if (forbidden(c) || text::isJsSpace(c)) {
      space = true;
      continue;
    }
    // A pending space is written only before a further character, so runs collapse and both ends
    // stay bare: " a/?b " gives "a b".
    if (space && !out.empty()) out.push_back(' ');
    space = false;
    text::appendUtf8(out, c);
  }
  return out;
}

std::string trimApostrophes(std::string s) {
  while (!s.empty() && s.front() == '\'') s.erase(0, 1);
  while (!s.empty() && s.back() == '\'') s.pop_back();
  return s;
}

}  // namespace

void UsedSheetNames::add(const std::string& name) { lowered_.insert(text::jsLower(name)); }

bool UsedSheetNames::contains(const std::string& name) const { return lowered_.contains(text::jsLower(name)); }

std::string firstCodePoints(const std::string& s, size_t n) {
  size_t pos = 0;
  for (size_t k = 0; k < n && pos < s.size(); ++k) text::nextCodePoint(s, pos);
  return s.substr(0, pos);
}

std::string uniqueSheetName(const std::string& name, const std::vector<std::string>& used, size_t maxChars,
                            const std::string& fallback) {
  return uniqueSheetName(name, UsedSheetNames(used), maxChars, fallback);
}

std::string uniqueSheetName(const std::string& name, const UsedSheetNames& used, size_t maxChars,
                            const std::string& fallback) {
  // Trimmed again after the cut, which can leave an inner apostrophe at the end.
  std::string base = trimApostrophes(firstCodePoints(trimApostrophes(cleaned(name)), maxChars));
  // The fallback is taken as given, neither cleaned nor cut here.
  if (base.empty()) base = fallback;
  if (!used.contains(base)) return base;
  for (int n = 2;; ++n) {
    std::string suffix = " (" + std::to_string(n) + ")";
    // The suffix is ASCII, so its bytes count as characters: of 31, " (2)" leaves 27 and " (10)"
    // leaves 26.
    size_t room = maxChars > suffix.size() ? maxChars - suffix.size() : 0;
    std::string candidate = firstCodePoints(base, room) + suffix;
    if (!used.contains(candidate)) return candidate;
  }
}

}  // namespace tb::xlsx
