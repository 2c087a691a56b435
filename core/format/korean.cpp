/*
 * Builds display text from raw numbers, dates and words, with the private helpers doing digit
 * grouping, rounding and decoding. Signs differ by function: won, signedWon and shortWon use the
 * U+2212 minus, while count and roundedNumber use a hyphen. Date and particle helpers return a
 * usable fallback when the input does not have the expected form.
 */
#include "core/format/korean.h"

#include <cmath>
#include <vector>

#include <fmt/format.h>

#include "core/base/jsnumber.h"
#include "core/base/money.h"

namespace tb::format {
namespace {

// A comma goes in wherever a multiple of three digits remains: in 1234567 that is before the 2 and
// the 5. Expects digits only, without a sign.
std::string groupDigits(std::string_view digits) {
  std::string out;
  const size_t n = digits.size();
  for (size_t i = 0; i < n; ++i) {
    if (i > 0 && (n - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

// |x| rounded half away from zero to three decimals, as Intl.NumberFormat does,
// read from the exact decimal expansion so ties are seen exactly.
std::string absWithThreeDecimals(double x) {
  // Sixty places show what the double really holds, so the fourth decimal can decide alone: 0.0625
  // has a 5 there and becomes 0.063.
  std::string s = fmt::format("{:.60f}", std::fabs(x));
  auto dot = s.find('.');
  std::string intPart = s.substr(0, dot);
  std::string frac = s.substr(dot + 1, 3);
  bool up = s[dot + 4] >= '5';
  std::string all = intPart + frac;
  // The carry runs through decimals and integer part as one digit string: 999.9996 becomes 999999,
  // then 000000, then 1000000, which reads as 1,000.
  if (up) {
    int i = static_cast<int>(all.size()) - 1;
    while (i >= 0) {
      if (all[i] == '9') {
        all[i] = '0';
        --i;
      } else {
        ++all[i];
        break;
      }
    }
    if (i < 0) all.insert(all.begin(), '1');
  }
  // The last three characters are still the decimals after a carry, because extra digits are only
  // added in front.
  intPart = all.substr(0, all.size() - 3);
  frac = all.substr(all.size() - 3);
  while (!frac.empty() && frac.back() == '0') frac.pop_back();
  std::string out = groupDigits(intPart);
  if (!frac.empty()) out += "." + frac;
  return out;
}

std::string groupedInt(int64_t v) {
  // Negating as unsigned also gives the right magnitude for the smallest int64, which has no
  // positive counterpart.
  uint64_t a = v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
  return groupDigits(std::to_string(a));
}

// Splits a "YYYY-MM-DD" text into month and day without leading zeros.
bool monthDay(std::string_view ymd, std::string& month, std::string& day) {
  auto digits = [&](size_t from, size_t n) {
    for (size_t i = from; i < from + n; ++i)
      if (ymd[i] < '0' || ymd[i] > '9') return false;
    return true;
  };
  // The length test must come first, as the later ones index without bounds checks. Only the shape
  // is checked, so month 13 passes.
  if (ymd.size() != 10 || ymd[4] != '-' || ymd[7] != '-' || !digits(0, 4) || !digits(5, 2) || !digits(8, 2))
    return false;
  month = std::to_string((ymd[5] - '0') * 10 + (ymd[6] - '0'));
  day = std::to_string((ymd[8] - '0') * 10 + (ymd[9] - '0'));
  return true;
}

// Steps back over UTF-8 continuation bytes to the lead byte, then requires the length it announces
// to end exactly at the end of the text. On failure cp is left unchanged.
bool decodeLastCodePoint(std::string_view s, char32_t& cp) {
  if (s.empty()) return false;
  size_t i = s.size() - 1;
  while (i > 0 && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) --i;
  unsigned char c = static_cast<unsigned char>(s[i]);
  size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : 4;
  if (i + len != s.size()) return false;
  cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
  for (size_t k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
  return true;
}

std::string_view trimAscii(std::string_view s) {
  auto sp = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  while (!s.empty() && sp(s.front())) s.remove_prefix(1);
  while (!s.empty() && sp(s.back())) s.remove_suffix(1);
  return s;
}

}  // namespace

std::string count(double n) {
  if (std::isnan(n)) return "NaN";
  std::string body = absWithThreeDecimals(n);
  // The sign is decided after rounding, so -0.0001 gives 0 and not -0.
  bool negative = n < 0 && body != "0";
  return (negative ? "-" : "") + body;
}

std::string won(int64_t krw) { return (krw < 0 ? std::string(kMinus) : "") + groupedInt(krw) + "원"; }

std::string signedWon(int64_t krw) { return (krw > 0 ? "+" : "") + won(krw); }

// NaN is shown as 0 here, whereas count prints it as NaN.
std::string roundedNumber(double n) {
  int64_t r = std::isnan(n) ? 0 : jsRoundToInt(n);
  return (r < 0 ? "-" : "") + groupedInt(r);
}

std::string roundedWon(double krw) { return roundedNumber(krw) + "원"; }

std::string shortWon(int64_t krw) {
  std::string sign = krw < 0 ? std::string(kMinus) : "";
  uint64_t a = krw < 0 ? 0 - static_cast<uint64_t>(krw) : static_cast<uint64_t>(krw);
  // The unit is chosen from the unrounded magnitude. 123,456,789 becomes 12 tenths and prints as
  // 1.2억; 64,000 prints as 6만.
  if (a >= 100000000ULL) {
    int64_t tenths = roundDiv(static_cast<int64_t>(a), 10000000);
    return sign + jsNumberString(static_cast<double>(tenths) / 10) + "억";
  }
  if (a >= 10000ULL) return sign + groupedInt(roundDiv(static_cast<int64_t>(a), 10000)) + "만";
  return sign + groupedInt(static_cast<int64_t>(a)) + "원";
}

// Rounds to two decimals by scaling: 66.666 becomes 6667 and prints as 66.67%. Trailing zeros do
// not appear.
std::string percent(double pct) { return jsNumberString(jsRound(pct * 100) / 100) + "%"; }

std::string unitWord(int64_t unitKrw) { return unitKrw == 1 ? "원" : "개"; }

std::string amountLabel(int64_t unitKrw) { return unitKrw == 1 ? "후원 금액" : "후원하트"; }

// At most one tax is named; VAT wins when both amounts are positive.
std::string taxNote(int64_t vatKrw, int64_t withholdingKrw) {
  if (vatKrw > 0) return "부가세 " + won(vatKrw) + " 포함";
  if (withholdingKrw > 0) return "원천징수 " + won(withholdingKrw) + " 뺌";
  return "";
}

// Text that is not in date form is returned unchanged.
std::string shortDate(std::string_view ymd) {
  std::string m, d;
  return monthDay(ymd, m, d) ? m + "/" + d : std::string(ymd);
}

std::string koreanDate(std::string_view ymd) {
  std::string m, d;
  return monthDay(ymd, m, d) ? m + "월 " + d + "일" : std::string(ymd);
}

std::string deadlineLabel(int64_t days) {
  if (days > 0) return "D-" + std::to_string(days);
  if (days == 0) return "D-DAY";
  return std::to_string(-days) + "일 지남";
}

// Picks the form by whether the last syllable ends in a consonant; pair lists the form after a
// consonant first. A word not ending in a Hangul syllable gets both forms, such as 을(를).
std::string particle(std::string_view word, std::string_view pair) {
  auto slash = pair.find('/');
  std::string a(pair.substr(0, slash));
  std::string b(slash == std::string_view::npos ? "" : pair.substr(slash + 1));
  const bool ro = a == "으로" && b == "로";
  char32_t cp = 0;
  std::string_view t = trimAscii(word);
  if (!decodeLastCodePoint(t, cp) || cp < 44032 || cp > 55203) return ro ? "(으)로" : a + "(" + b + ")";
  // Unicode lays out Hangul syllables in runs of 28 by final consonant, with 0 meaning none: 가
  // gives 0 and 각 gives 1.
  const int jong = static_cast<int>((cp - 44032) % 28);
  // Final 8 is ㄹ, which takes 로 just as a vowel does: 물로, but 집으로.
  if (ro) return (jong == 0 || jong == 8) ? "로" : "으로";
  return jong != 0 ? a : b;
}

std::string objectParticle(std::string_view word) { return particle(word, "을/를"); }

std::string placeWord(bool desktop) { return desktop ? "이 PC" : "이 브라우저"; }

// Any unrecognised mode is labelled as having no tax.
std::string taxModeLabel(std::string_view mode) {
  if (mode == "withholding33") return "3.3% 원천징수";
  if (mode == "vat10") return "부가세 10%";
  return "세금 없음";
}

}  // namespace tb::format
