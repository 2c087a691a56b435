#include "core/xlsx/shared_strings.h"

#include "core/xlsx/xml_text.h"

namespace tb::xlsx {

int SharedStrings::indexOf(const std::string& text) {
  ++uses_;
  auto it = index_.find(text);
  if (it != index_.end()) return it->second;
  int id = int(items_.size());
  index_.emplace(text, id);
  items_.push_back(text);
  return id;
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

std::string SharedStrings::xml() const {
  std::string out =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
      "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" count=\"" +
      std::to_string(uses_) + "\" uniqueCount=\"" + std::to_string(items_.size()) + "\">";
  for (const auto& s : items_) {
    // Leading or trailing spaces and line breaks survive only when marked.
    bool keep = !s.empty() && (s.front() == ' ' || s.back() == ' ' || s.find('\n') != std::string::npos ||
                               s.front() == '\t' || s.back() == '\t');
    out += keep ? "<si><t xml:space=\"preserve\">" : "<si><t>";
    out += s;
    out += "</t></si>";
  }
  out += "</sst>";
  return out;
}

}  // namespace tb::xlsx
