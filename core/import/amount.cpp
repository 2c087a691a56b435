#include "core/import/amount.h"

#include <algorithm>
#include <string>

#include "core/text/pattern.h"

namespace tb::import {
namespace {

// Reads "-?\d+" at the start of the text left once every skipped
// character is taken out (read in place, without that text).
template <class Skipped>
std::optional<int64_t> leadingInteger(std::string_view s, Skipped skipped) {
  size_t i = 0;
  auto next = [&] {
    while (i < s.size() && skipped(s[i])) ++i;
  };
  next();
  bool negative = false;
  if (i < s.size() && s[i] == '-') {
    negative = true;
    ++i;
  }
  bool any = false;
  int64_t value = 0;
  for (next(); i < s.size() && s[i] >= '0' && s[i] <= '9'; next()) {
    value = value * 10 + (s[i] - '0');
    if (value > kMaxAmountMagnitude) return std::nullopt;
    any = true;
    ++i;
  }
  if (!any) return std::nullopt;
  return negative ? -value : value;
}

bool isPlainAscii(std::string_view s) {
  for (unsigned char c : s)
    if (c >= 0x80) return false;
  return true;
}

// The usual cell, "-?[\d,]+" with a digit, read in one pass (what the long
// way reads from it); false for any other cell, and for more digits than
// eighteen (which may not fit), left to the long way.
bool readPlainAmount(std::string_view s, std::optional<int64_t>& out) {
  const bool negative = !s.empty() && s[0] == '-';
  uint64_t value = 0;
  size_t digits = 0;
  for (size_t i = negative ? 1 : 0; i < s.size(); ++i) {
    const unsigned digit = static_cast<unsigned char>(s[i]) - unsigned{'0'};
    if (digit <= 9) {
      value = value * 10 + digit;
      ++digits;
    } else if (s[i] != ',') {
      return false;
    }
  }
  if (digits == 0 || digits > 18) return false;
  // Past the limit the long way stops with none, whatever follows.
  if (value > static_cast<uint64_t>(kMaxAmountMagnitude)) out = std::nullopt;
  else out = negative ? -static_cast<int64_t>(value) : static_cast<int64_t>(value);
  return true;
}

bool isAsciiSpaceOrComma(char c) {
  return c == ',' || c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// "-?D(.D)?[eE][+-]?D" at the start of s, the form a spreadsheet writes large
// or small numbers in. Read exactly: a whole number of won within the limit,
// otherwise none (never the mantissa alone). False when s has no such form.
bool readExponentForm(std::string_view s, std::optional<int64_t>& out) {
  size_t i = 0;
  const bool negative = i < s.size() && s[i] == '-';
  if (negative) ++i;
  std::string digits;
  int64_t fractionDigits = 0;
  while (i < s.size() && isDigit(s[i])) digits.push_back(s[i++]);
  if (digits.empty()) return false;
  if (i < s.size() && s[i] == '.') {
    for (++i; i < s.size() && isDigit(s[i]); ++i, ++fractionDigits) digits.push_back(s[i]);
  }
  if (i >= s.size() || (s[i] != 'e' && s[i] != 'E')) return false;
  size_t e = i + 1;
  const bool negativeExponent = e < s.size() && s[e] == '-';
  if (e < s.size() && (s[e] == '+' || s[e] == '-')) ++e;
  if (e >= s.size() || !isDigit(s[e])) return false;
  // Exponents past this only matter for a zero mantissa.
  constexpr int64_t kExponentCap = 1000;
  int64_t exponent = 0;
  for (; e < s.size() && isDigit(s[e]); ++e) exponent = std::min(exponent * 10 + (s[e] - '0'), kExponentCap);
  if (negativeExponent) exponent = -exponent;

  out = std::nullopt;
  const size_t firstNonZero = digits.find_first_not_of('0');
  if (firstNonZero == std::string::npos) {
    out = 0;
    return true;
  }
  digits.erase(0, firstNonZero);
  // The value is digits × 10^scale; a negative scale must only drop zeros.
  int64_t scale = exponent - fractionDigits;
  while (scale < 0 && !digits.empty() && digits.back() == '0') {
    digits.pop_back();
    ++scale;
  }
  if (scale < 0) return true;
  if (static_cast<int64_t>(digits.size()) + scale > 16) return true;
  uint64_t value = 0;
  for (char c : digits) value = value * 10 + static_cast<unsigned>(c - '0');
  for (int64_t k = 0; k < scale; ++k) value *= 10;
  if (value > static_cast<uint64_t>(kMaxAmountMagnitude)) return true;
  out = negative ? -static_cast<int64_t>(value) : static_cast<int64_t>(value);
  return true;
}

std::optional<int64_t> readCleaned(std::string_view s) {
  std::optional<int64_t> exact;
  if (readExponentForm(s, exact)) return exact;
  return leadingInteger(s, [](char) { return false; });
}

}  // namespace

std::optional<int64_t> readAmount(std::string_view cell) {
  std::optional<int64_t> plain;
  if (readPlainAmount(cell, plain)) return plain;
  // An exponent form is read from the cell with the noise taken out.
  const bool mayHaveExponent = cell.find_first_of("eE") != std::string_view::npos;
  // Most cells are plain ASCII: strip commas and ASCII spaces here, leave the
  // Unicode spaces and the won signs to the shared pattern.
  if (isPlainAscii(cell)) {
    if (!mayHaveExponent) return leadingInteger(cell, isAsciiSpaceOrComma);
    std::string cleaned;
    for (char c : cell)
      if (!isAsciiSpaceOrComma(c)) cleaned.push_back(c);
    return readCleaned(cleaned);
  }
  static const text::Pattern kNoise("[,\\s₩원]");
  return readCleaned(kNoise.replaceAll(cell, ""));
}

}  // namespace tb::import
