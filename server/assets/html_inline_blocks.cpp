/*
 * Finds script and style blocks in HTML with a small forward scan instead of a full parser.
 * forEachBlock does the walking: it skips comments, has readOpeningTag collect the attribute names
 * and passes each block's positions to a callback. The three public functions are such callbacks:
 * one collects inline script text, one looks for a style block and one inserts nonces. Positions
 * refer to the original text, which is not modified.
 */
#include "server/assets/html_inline_blocks.h"

#include <cctype>
#include <functional>

namespace tb::web {
namespace {

// Only the page's side is lowered, so `word` must be given in lower case.
bool startsWithNoCase(std::string_view s, size_t at, std::string_view word) {
  if (at + word.size() > s.size()) return false;
  for (size_t i = 0; i < word.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(s[at + i])) != word[i]) return false;
  return true;
}

size_t findNoCase(std::string_view s, size_t from, std::string_view word) {
  for (size_t i = from; i + word.size() <= s.size(); ++i)
    if (startsWithNoCase(s, i, word)) return i;
  return std::string_view::npos;
}

// Keeps "<scripts>" from being taken for "<script".
bool isNameEnd(char c) { return std::isspace(static_cast<unsigned char>(c)) || c == '>' || c == '/'; }

// One opening tag: where its name ends, where its '>' is, and its attribute names.
struct OpeningTag {
  size_t nameEnd = 0;
  size_t close = std::string_view::npos;
  std::vector<std::string> attributes;
};

// Starts just after the element's name. If the text ends before the tag does, `close` stays npos,
// and forEachBlock then stops.
OpeningTag readOpeningTag(std::string_view html, size_t nameEnd) {
  OpeningTag tag;
  tag.nameEnd = nameEnd;
  size_t i = nameEnd;
  while (i < html.size()) {
    char c = html[i];
    if (c == '>') {
      tag.close = i;
      return tag;
    }
    if (std::isspace(static_cast<unsigned char>(c)) || c == '/') {
      ++i;
      continue;
    }
    std::string name;
    // Names are stored in lower case, so hasAttribute finds SRC when asked for "src". Values are
    // skipped and not kept.
    while (i < html.size() && !std::isspace(static_cast<unsigned char>(html[i])) && html[i] != '=' &&
           html[i] != '>' && html[i] != '/')
      name += static_cast<char>(std::tolower(static_cast<unsigned char>(html[i++])));
    tag.attributes.push_back(name);
    while (i < html.size() && std::isspace(static_cast<unsigned char>(html[i]))) ++i;
    if (i < html.size() && html[i] == '=') {
      ++i;
      while (i < html.size() && std::isspace(static_cast<unsigned char>(html[i]))) ++i;
      // A quoted value is skipped as a whole, so the '>' in data-x="a>b" does not end the tag. An
      // unquoted one runs to a space or '>', so the slashes in src=/a.js belong to it.
      if (i < html.size() && (html[i] == '"' || html[i] == '\'')) {
        char quote = html[i++];
        while (i < html.size() && html[i] != quote) ++i;
        ++i;
      } else {
        while (i < html.size() && !std::isspace(static_cast<unsigned char>(html[i])) && html[i] != '>') ++i;
      }
    }
  }
  return tag;
}

bool hasAttribute(const OpeningTag& tag, std::string_view name) {
  for (const auto& a : tag.attributes)
    if (a == name) return true;
  return false;
}

// Walks the page's script and style blocks; `visit` gets the element name,
// its opening tag and the span of its text. Comments are skipped.
void forEachBlock(std::string_view html,
                  const std::function<void(std::string_view, const OpeningTag&, size_t, size_t)>& visit) {
  size_t i = 0;
  while ((i = html.find('<', i)) != std::string_view::npos) {
    if (html.compare(i, 4, "<!--") == 0) {
      size_t end = html.find("-->", i + 4);
      // An unclosed comment takes in the rest of the page, so there are no more blocks to find.
      if (end == std::string_view::npos) return;
      i = end + 3;
      continue;
    }
    std::string_view element;
    // "<script" is seven characters long, so html[i + 7] is the one right after the name; for
    // "<style" it is html[i + 6].
    if (startsWithNoCase(html, i + 1, "script") && i + 7 < html.size() && isNameEnd(html[i + 7]))
      element = "script";
    else if (startsWithNoCase(html, i + 1, "style") && i + 6 < html.size() && isNameEnd(html[i + 6]))
      element = "style";
    if (element.empty()) {
      ++i;
      continue;
    }
    OpeningTag tag = readOpeningTag(html, i + 1 + element.size());
    if (tag.close == std::string_view::npos) return;
    size_t textStart = tag.close + 1;
    std::string closing = "</" + std::string(element);
    size_t textEnd = findNoCase(html, textStart, closing);
    // A block that is never closed runs to the end of the page.
    if (textEnd == std::string_view::npos) textEnd = html.size();
    visit(element, tag, textStart, textEnd);
    // Going on from the closing tag, and not from the opening one, keeps a "<style>" written
    // inside a script's text from counting as a block.
    i = textEnd;
  }
}

}  // namespace

std::vector<std::string> inlineScripts(std::string_view html) {
  std::vector<std::string> out;
  forEachBlock(html, [&](std::string_view element, const OpeningTag& tag, size_t start, size_t end) {
    // Takes the text exactly as it stands, spaces and line breaks included, because a hash source
    // covers exact bytes. Scripts with src have their code elsewhere and are left out.
    if (element == "script" && !hasAttribute(tag, "src")) out.emplace_back(html.substr(start, end - start));
  });
  return out;
}

bool hasStyleBlock(std::string_view html) {
  bool found = false;
  forEachBlock(html, [&](std::string_view element, const OpeningTag&, size_t, size_t) {
    found = found || element == "style";
  });
  return found;
}

// Copies the page in pieces, with `copied` marking how far the original has been taken over. For
// "<script>x</script>" nameEnd is 7, so the result is "<script nonce="N">x</script>". The nonce is
// inserted unescaped and must not contain a double quote; base64 has none.
std::string addNonceToInlineBlocks(std::string_view html, std::string_view nonce) {
  std::string out;
  out.reserve(html.size() + 64);
  size_t copied = 0;
  forEachBlock(html, [&](std::string_view element, const OpeningTag& tag, size_t, size_t) {
    // A tag that already has a nonce keeps it, since a second attribute of the same name would be
    // ignored by the browser.
    if (hasAttribute(tag, "nonce")) return;
    if (element == "script" && hasAttribute(tag, "src")) return;
    out.append(html.substr(copied, tag.nameEnd - copied));
    out.append(" nonce=\"").append(nonce).append("\"");
    copied = tag.nameEnd;
  });
  // Copies what follows the last insertion, or the whole page when nothing was stamped.
  out.append(html.substr(copied));
  return out;
}

}  // namespace tb::web
