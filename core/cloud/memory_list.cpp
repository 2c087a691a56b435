/*
 * Turns a stored list of remembered facts into a form the rest of the program can rely on. Entries
 * pass through one at a time: fields are read leniently, spaces collapsed, lengths cut, and an
 * entry left without text or id is dropped. A set of the finished texts catches duplicates, so the
 * first entry with a given text wins and order is kept.
 */
#include "core/cloud/memory_list.h"

#include <set>
#include <string>
#include <string_view>

#include "core/text/unicode.h"
#include "core/text/utf8.h"

namespace tb::cloud {
namespace {

// The first `units` UTF-16 units; a pair the cut would split is left out whole.
std::string cutUnits(std::string_view s, size_t units) {
  size_t pos = 0, used = 0;
  while (pos < s.size()) {
    size_t next = pos;
    const char32_t cp = text::nextCodePoint(s, next);
    const size_t width = cp > 0xFFFF ? 2 : 1;
    // Stops before the limit is passed, so with 299 units used an emoji of width 2 is left out and
    // the result has 299.
    if (used + width > units) break;
    used += width;
    pos = next;
  }
  return std::string(s.substr(0, pos));
}

// Every run of JavaScript white space becomes one space.
std::string collapseSpaces(std::string_view s) {
  std::string out;
  bool inRun = false;
  for (size_t pos = 0; pos < s.size();) {
    const size_t start = pos;
    const char32_t cp = text::nextCodePoint(s, pos);
    if (text::isJsSpace(cp)) {
      if (!inRun) out += ' ';
      inRun = true;
      continue;
    }
    inRun = false;
    out.append(s.substr(start, pos - start));
  }
  return out;
}

// Checks the shape only, four digits, two and two with hyphens between; the calendar is not
// consulted.
bool isDate(const std::string& s) {
  if (s.size() != 10 || s[4] != '-' || s[7] != '-') return false;
  for (size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
    if (s[i] < '0' || s[i] > '9') return false;
  return true;
}

std::string textOf(const Json& item, const char* key) {
  const auto v = item.find(key);
  return v != item.end() && v->is_string() ? v->get<std::string>() : std::string();
}

}  // namespace

Json normaliseMemory(const Json& value) {
  if (!value.is_array()) return nullptr;
  Json out = Json::array();
  std::set<std::string> taken;
  for (const auto& item : value) {
    if (out.size() >= kMemoryItemsMax) break;
    if (!item.is_object()) continue;
    // Collapsing comes first so that a long run of spaces costs one unit, and trimming last
    // because the cut can leave a space at the end.
    const std::string itemText = text::jsTrim(cutUnits(collapseSpaces(textOf(item, "text")), kMemoryTextMaxUnits));
    const std::string id = cutUnits(textOf(item, "id"), kMemoryIdMaxUnits);
    // The insert stands last, so an entry refused for a missing id does not reserve its text.
    if (itemText.empty() || id.empty() || !taken.insert(itemText).second) continue;
    const std::string on = textOf(item, "on");
    out.push_back(Json{{"id", id}, {"text", itemText}, {"on", isDate(on) ? on : std::string()}});
  }
  return out.empty() ? Json(nullptr) : out;
}

}  // namespace tb::cloud
