// A whole number's decimal digits appended to a text, without a temporary
// string: replies, keys and sheet cells write hundreds of thousands of them.
#pragma once
#include <charconv>
#include <cstdint>
#include <string>

namespace tb {

inline void appendInt(std::string& out, int64_t v) {
  char digits[24];
  out.append(digits, std::to_chars(digits, digits + sizeof digits, v).ptr);
}

}  // namespace tb
