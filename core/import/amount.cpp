#include "core/import/amount.h"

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
// way reads from it); false for any other cell.
bool readPlainAmount(std::string_view s, std::optional<int64_t>& out) {
  size_t i = !s.empty() && s[0] == '-' ? 1 : 0;
  bool any = false;
  int64_t value = 0;
  for (; i < s.size(); ++i) {
    if (s[i] == ',') continue;
    const unsigned digit = static_cast<unsigned char>(s[i]) - unsigned{'0'};
    if (digit > 9) return false;
    any = true;
    if (value <= kMaxAmountMagnitude) value = value * 10 + digit;
  }
  if (!any) return false;
  if (value > kMaxAmountMagnitude) out = std::nullopt;
  else out = s[0] == '-' ? -value : value;
  return true;
}

}  // namespace

std::optional<int64_t> readAmount(std::string_view cell) {
  std::optional<int64_t> plain;
  if (readPlainAmount(cell, plain)) return plain;
  // Most cells are plain ASCII: strip commas and ASCII spaces here, leave the
  // Unicode spaces and the won signs to the shared pattern.
  if (isPlainAscii(cell))
    return leadingInteger(cell, [](char c) {
      return c == ',' || c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
    });
  static const text::Pattern kNoise("[,\\s₩원]");
  return leadingInteger(kNoise.replaceAll(cell, ""), [](char) { return false; });
}

}  // namespace tb::import
