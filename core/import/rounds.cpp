/*
 * Normalises and orders round names, and reads a round or a date out of a file name. Names are put
 * into NFC before matching, since decomposed Hangul would not match the patterns' composed
 * syllables. Round numbers are kept as digit strings without leading zeros, so their length is not
 * bounded by an integer type.
 */
#include "core/import/rounds.h"

#include <algorithm>

#include "core/text/pattern.h"
#include "core/text/unicode.h"

namespace tb::import {
namespace {

// Keeps the last digit even when it is zero: "007" gives "7" and "000" gives "0".
std::string withoutLeadingZeros(std::string_view digits) {
  size_t i = 0;
  while (i + 1 < digits.size() && digits[i] == '0') ++i;
  return std::string(digits.substr(i));
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The first run of ASCII digits, without leading zeros; empty when none.
std::string firstNumber(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && !isDigit(s[i])) ++i;
  size_t j = i;
  while (j < s.size() && isDigit(s[j])) ++j;
  return i == s.size() ? std::string() : withoutLeadingZeros(s.substr(i, j - i));
}

// Relies on both having no leading zeros: the longer number is then the larger, so "9" sorts
// before "10", and equal lengths compare as text.
int compareDigits(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
}

int pad2(int v, std::string& out) {
  if (v < 10) out += '0';
  out += std::to_string(v);
  return v;
}

}  // namespace

// An episode form is folded in as well: "12화" becomes "12회차" here, while roundOfFileName keeps
// "화".
std::string normaliseRound(std::string_view nameIn) {
  static const text::Pattern kPlain("^(?:제\\s*)?(\\d+)\\s*(?:회차|회|차|화)?$");
  static const text::Pattern kLatin("^(?:r|round|ep\\.?)\\s*(\\d+)$", "i");
  const std::string name = text::jsTrim(text::nfc(nameIn));
  auto m = kPlain.exec(name);
  if (!m) m = kLatin.exec(name);
  if (m) return withoutLeadingZeros((*m)[1]) + "회차";
  return name;
}

// Equal numbers are not yet a tie: "3회차" and "3부" go on to the Korean comparison.
int compareRounds(const std::string& a, const std::string& b) {
  if (a.empty() != b.empty()) return a.empty() ? 1 : -1;
  const std::string na = firstNumber(a), nb = firstNumber(b);
  if (na.empty() != nb.empty()) return na.empty() ? 1 : -1;
  if (!na.empty()) {
    if (int c = compareDigits(na, nb)) return c;
  }
  return text::koCompare(a, b);
}

std::vector<std::string> orderRounds(std::vector<std::string> rounds) {
  // Stable, so names that compare equal keep the order they came in.
  std::stable_sort(rounds.begin(), rounds.end(),
                   [](const std::string& a, const std::string& b) { return compareRounds(a, b) < 0; });
  return rounds;
}

std::string roundOfFileName(std::string_view nameIn) {
  static const text::Pattern kRound("(\\d+)\\s*회차");
  // The number must start the name or follow a non-digit, so "1234화" is not read as 234. No Hangul
  // may follow, so "3화면" is no episode.
  static const text::Pattern kEpisode("(?:^|\\D)(\\d{1,3})\\s*화(?![가-힣])");
  const std::string name = text::nfc(nameIn);
  if (auto m = kRound.exec(name)) return withoutLeadingZeros((*m)[1]) + "회차";
  if (auto m = kEpisode.exec(name)) return withoutLeadingZeros((*m)[1]) + "화";
  return "";
}

std::optional<FileNameDate> dateOfFileName(std::string_view nameIn) {
  const std::string name = text::nfc(nameIn);
  std::optional<FileNameDate> best;
  size_t i = 0;
  // Every maximal digit run of 8, 10 or 12 digits starting with "20" is a
  // candidate; the last valid one wins.
  while (i < name.size()) {
    if (!isDigit(name[i])) {
      ++i;
      continue;
    }
    // The whole run is measured, so a 14-digit stamp such as 20250301193045 is passed over rather
    // than cut to its first twelve digits.
    size_t j = i;
    while (j < name.size() && isDigit(name[j])) ++j;
    const size_t len = j - i;
    if ((len == 8 || len == 10 || len == 12) && name.compare(i, 2, "20") == 0) {
      // At most four digits are converted at a time, so stoi cannot overflow.
      auto num = [&](size_t at, size_t n) { return std::stoi(name.substr(i + at, n)); };
      FileNameDate d;
      d.yy = num(0, 4);
      d.mm = num(4, 2);
      d.dd = num(6, 2);
      if (len >= 10) d.hh = num(8, 2);
      if (len == 12) d.mi = num(10, 2);
      const bool valid = d.mm >= 1 && d.mm <= 12 && d.dd >= 1 && d.dd <= 31 && (!d.hh || *d.hh <= 23) &&
                         (!d.mi || *d.mi <= 59);
      if (valid) {
        static const text::Pattern kExtension("\\.[^.]+$");
        static const text::Pattern kLeading("^[\\s_\\-\\u2013\\u2014.·]+");
        static const text::Pattern kEnclosed("^\\((.*)\\)$");
        // The extension has to go first, or the closing bracket would not be at the end.
        // "20250301_(본방).csv" leaves "_(본방).csv", then "_(본방)", "(본방)" and finally "본방".
        std::string tag = kExtension.replaceAll(name.substr(j), "");
        tag = kLeading.replaceAll(tag, "");
        if (auto m = kEnclosed.exec(text::jsTrim(tag))) tag = (*m)[1];
        d.tag = text::jsTrim(tag);
        best = d;
      }
    }
    i = j;
  }
  return best;
}

std::string dateLabel(const FileNameDate& d) {
  std::string out = std::to_string(d.yy) + "년 " + std::to_string(d.mm) + "월 " + std::to_string(d.dd) + "일";
  if (d.hh) out += " " + std::to_string(*d.hh) + "시";
  if (d.mi) {
    out += " ";
    pad2(*d.mi, out);
    out += "분";
  }
  return out;
}

}  // namespace tb::import
