/*
 * Converts between doubles and JavaScript's number text. Writing reduces fmt's shortest digits to
 * a bare digit string and a decimal exponent, then chooses the notation from those two. Reading
 * checks the whole text against the decimal grammar by hand, and only then lets strtod compute the
 * value.
 */
#include "core/base/jsnumber.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string>

#include <fmt/format.h>

namespace tb {

std::string jsNumberString(double x) {
  if (std::isnan(x)) return "NaN";
  if (std::isinf(x)) return x < 0 ? "-Infinity" : "Infinity";
  // Negative zero ends here too and prints without a sign. Below this line there is at least one
  // nonzero digit.
  if (x == 0) return "0";
  std::string sign = x < 0 ? "-" : "";
  // fmt gives the shortest round-trip digits; take them apart and lay them
  // out again by the ECMAScript Number::toString rules.
  std::string shortest = fmt::format("{}", std::fabs(x));
  std::string digits;
  int exp10 = 0;  // value = 0.DIGITS × 10^n, with n = exp10
  {
    auto epos = shortest.find('e');
    std::string mant = epos == std::string::npos ? shortest : shortest.substr(0, epos);
    int e = epos == std::string::npos ? 0 : std::atoi(shortest.c_str() + epos + 1);
    auto dot = mant.find('.');
    std::string intPart = dot == std::string::npos ? mant : mant.substr(0, dot);
    std::string frac = dot == std::string::npos ? "" : mant.substr(dot + 1);
    digits = intPart + frac;
    // n counts the digits before the point, and each leading zero dropped lowers it by one.
    // "0.00123" starts with n = 1, loses three zeros and ends as digits 123 with n = -2.
    int n = static_cast<int>(intPart.size()) + e;
    size_t lead = 0;
    while (lead < digits.size() && digits[lead] == '0') ++lead;
    n -= static_cast<int>(lead);
    digits = digits.substr(lead);
    while (!digits.empty() && digits.back() == '0') digits.pop_back();
    exp10 = n;
  }
  const int k = static_cast<int>(digits.size());
  const int n = exp10;
  std::string out;
  // Whole numbers: 1200 has digits 12 and n = 4, so two zeros are put back.
  if (k <= n && n <= 21) {
    out = digits + std::string(n - k, '0');
  } else if (0 < n && n <= 21) {
    out = digits.substr(0, n) + "." + digits.substr(n);
  } else if (-6 < n && n <= 0) {
    out = "0." + std::string(-n, '0') + digits;
  } else {
    // One digit stands before the point, so the exponent is n - 1: 1.5e-7 has digits 15 and n =
    // -6, and 1e21 has n = 22.
    int e = n - 1;
    std::string es = e < 0 ? "-" + std::to_string(-e) : "+" + std::to_string(e);
    out = digits.substr(0, 1) + (k > 1 ? "." + digits.substr(1) : "") + "e" + es;
  }
  return sign + out;
}

std::optional<double> jsParseNumber(std::string_view text) {
  auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
  size_t b = 0, e = text.size();
  while (b < e && isSpace(text[b])) ++b;
  while (e > b && isSpace(text[e - 1])) --e;
  std::string t(text.substr(b, e - b));
  if (t.empty()) return 0.0;
  if (t == "Infinity" || t == "+Infinity") return HUGE_VAL;
  if (t == "-Infinity") return -HUGE_VAL;
  // Only decimal forms: strtod would also take "inf", "nan" and hex floats.
  size_t i = 0;
  if (t[i] == '+' || t[i] == '-') ++i;
  bool digitsSeen = false;
  while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) ++i, digitsSeen = true;
  if (i < t.size() && t[i] == '.') {
    ++i;
    while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) ++i, digitsSeen = true;
  }
  // "5." and ".5" pass, while a lone "." or sign does not.
  if (!digitsSeen) return std::nullopt;
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    ++i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    bool expDigits = false;
    while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) ++i, expDigits = true;
    // strtod would read "1e" as 1 and ignore the rest.
    if (!expDigits) return std::nullopt;
  }
  if (i != t.size()) return std::nullopt;
  // Too large a value, such as "1e999", becomes infinity, as in JavaScript.
  return std::strtod(t.c_str(), nullptr);
}

}  // namespace tb
