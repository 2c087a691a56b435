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
