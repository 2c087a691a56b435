#include "core/engine/text_keys.h"

#include "core/text/unicode.h"
#include "core/text/utf8.h"

namespace tb::engine {

std::string trimmed(std::string_view s) { return text::jsTrim(s); }

std::string withoutSpaces(std::string_view s) {
  std::string out;
  size_t pos = 0;
  while (pos < s.size()) {
    size_t start = pos;
    char32_t cp = text::nextCodePoint(s, pos);
    if (!text::isJsSpace(cp)) out.append(s.substr(start, pos - start));
  }
  return out;
}

std::string foldedKey(std::string_view s) { return withoutSpaces(text::jsLower(text::nfkc(s))); }

bool isBlank(std::string_view s) { return text::jsTrim(s).empty(); }

}  // namespace tb::engine
