// Patterns from arbitrary bytes: the expression (up to the first NUL) and a
// short text. Parsing and matching never crash, whatever the expression.
#include <cstdint>
#include <cstring>
#include <string_view>

#include "core/text/pattern.h"

namespace {
constexpr size_t kMaxText = 24;  // backtracking is exponential for some expressions, as in JavaScript
// Stacked quantifiers (".*.+.*…") backtrack exponentially in any JavaScript-style
// engine; the system's own expressions are fixed, so matching is fuzzed only for
// expressions with few quantifiers. Parsing is fuzzed for every expression.
constexpr size_t kMaxQuantifiers = 3;

size_t quantifierCount(std::string_view source) {
  size_t n = 0;
  for (char c : source) n += (c == '*' || c == '+' || c == '?' || c == '{');
  return n;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* chars = reinterpret_cast<const char*>(data);
  const void* nul = std::memchr(data, 0, size);
  const size_t split = nul ? static_cast<const uint8_t*>(nul) - data : size;
  const std::string_view source(chars, split);
  std::string_view text = split < size ? std::string_view(chars + split + 1, size - split - 1) : std::string_view();
  if (text.size() > kMaxText) text = text.substr(0, kMaxText);
  const tb::text::Pattern pattern(source, (split & 1) ? "i" : "");
  if (quantifierCount(source) > kMaxQuantifiers) return 0;
  (void)pattern.test(text);
  (void)pattern.exec(text);
  (void)pattern.replaceAll(text, "[$1$&]");
  return 0;
}
