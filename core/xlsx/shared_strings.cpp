/*
 * Numbers cell texts for the shared string table and writes that table out. Cell texts are escaped
 * and then interned, so equal escaped texts share an index, with two caches in front to skip
 * repeated escaping. Each lookup counts one use, whichever path it takes, and xml() reports that
 * total, so it belongs after the last lookup.
 */
#include "core/xlsx/shared_strings.h"

#include "core/xlsx/xml_text.h"

namespace tb::xlsx {

int SharedStrings::indexOf(const std::string& text) {
  ++uses_;
  return int(items_.intern(text));
}

int SharedStrings::indexOfCellText(std::string_view text) {
  auto it = rawIndex_.find(text);
  if (it != rawIndex_.end()) {
    ++uses_;
    return it->second;
  }
  int id = indexOf(cellText(text));
  rawIndex_.emplace(std::string(text), id);
  return id;
}

int SharedStrings::indexOfPooled(const TextPool& pool, uint32_t id) {
  if (&pool != lastPool_) {  // a sheet from another workbook: its own numbers
    lastPool_ = &pool;
    pooled_.clear();
  }
  if (id >= pooled_.size()) pooled_.resize(pool.size(), -1);
  // The reference stays valid across indexOf, which does not touch pooled_.
  int& known = pooled_[id];
  if (known < 0) return known = indexOf(cellText(pool.at(id)));  // the pool has made the text distinct
  ++uses_;
  return known;
}

std::string SharedStrings::xml() const {
  std::string out =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
      "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" count=\"" +
      std::to_string(uses_) + "\" uniqueCount=\"" + std::to_string(items_.size()) + "\">";
  for (uint32_t i = 0; i < items_.size(); ++i) {
    const std::string_view s = items_.at(i);
    // Leading or trailing spaces and line breaks survive only when marked.
    bool keep = !s.empty() && (s.front() == ' ' || s.back() == ' ' || s.find('\n') != std::string_view::npos ||
                               s.front() == '\t' || s.back() == '\t');
    out += keep ? "<si><t xml:space=\"preserve\">" : "<si><t>";
    // Items were escaped before they were interned; escaping again here would corrupt them.
    out += s;
    out += "</t></si>";
  }
  out += "</sst>";
  return out;
}

}  // namespace tb::xlsx
