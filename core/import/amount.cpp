#include "core/import/amount.h"

#include "core/text/pattern.h"

namespace tb::import {
namespace {

// Reads "-?\d+" at the start of an already cleaned text.
std::optional<int64_t> leadingInteger(std::string_view s) {
  size_t i = 0;
  bool negative = false;
  if (i < s.size() && s[i] == '-') {
    negative = true;
    ++i;
  }
  const size_t digitsFrom = i;
  int64_t value = 0;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
    value = value * 10 + (s[i] - '0');
    if (value > kMaxAmountMagnitude) return std::nullopt;
    ++i;
  }
  if (i == digitsFrom) return std::nullopt;
  return negative ? -value : value;
}

bool isPlainAscii(std::string_view s) {
  for (unsigned char c : s)
    if (c >= 0x80) return false;
  return true;
}

}  // namespace

std::optional<int64_t> readAmount(std::string_view cell) {
  // Most cells are plain ASCII: strip commas and ASCII spaces here, leave the
  // Unicode spaces and the won signs to the shared pattern.
  if (isPlainAscii(cell)) {
    std::string cleaned;
    cleaned.reserve(cell.size());
    for (char c : cell)
      if (c != ',' && c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != '\v' && c != '\f') cleaned.push_back(c);
    return leadingInteger(cleaned);
  }
  static const text::Pattern kNoise("[,\\s₩원]");
  return leadingInteger(kNoise.replaceAll(cell, ""));
}

}  // namespace tb::import
