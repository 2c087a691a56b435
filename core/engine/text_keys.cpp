#include "core/engine/text_keys.h"

#include <unordered_map>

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

namespace {

bool isAscii(std::string_view s) {
  for (unsigned char c : s)
    if (c >= 0x80) return false;
  return true;
}

}  // namespace

std::string foldedKey(std::string_view s) {
  // ASCII is its own NFKC form; skip the Unicode seam (a call into the page in WebAssembly).
  if (isAscii(s)) {
    std::string out;
    for (char c : s) {
      if (c == ' ' || (c >= '\t' && c <= '\r')) continue;
      out += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return out;
  }
  return remembered(s, [](std::string_view t) { return withoutSpaces(text::jsLower(text::nfkc(t))); });
}

std::string remembered(std::string_view s, std::string (*make)(std::string_view)) {
  // Keys repeat across recomputes (sources, bank names); in WebAssembly each
  // miss is a call into the page. Plain memo, emptied when it grows large.
  using Memo = std::unordered_map<std::string, std::string>;
  static std::unordered_map<std::string (*)(std::string_view), Memo> memos;
  Memo& memo = memos[make];
  std::string key(s);
  if (auto it = memo.find(key); it != memo.end()) return it->second;
  if (memo.size() >= kKeyMemoLimit) memo.clear();
  return memo.emplace(std::move(key), make(s)).first->second;
}

bool isBlank(std::string_view s) { return text::jsTrim(s).empty(); }

}  // namespace tb::engine
