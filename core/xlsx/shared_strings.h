// The workbook's shared string table: every distinct cell text once.
#pragma once
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/xlsx/text_pool.h"

namespace tb::xlsx {

class SharedStrings {
 public:
  // Index of the text (already made safe and escaped by cellText).
  int indexOf(const std::string& escapedText);
  // Index of a cell's own text; each distinct text is made safe and escaped once.
  int indexOfCellText(std::string_view text);
  // The same for a text of a pool, each pool text looked up once.
  int indexOfPooled(const TextPool& pool, uint32_t id);
  size_t uses() const { return uses_; }
  size_t size() const { return items_.size(); }
  std::string xml() const;

 private:
  // Lets the maps be searched by string_view without building a string.
  struct TextHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  using TextIndex = std::unordered_map<std::string, int, TextHash, std::equal_to<>>;

  TextPool items_{false};  // escaped texts, numbered in first-use order
  TextIndex rawIndex_;     // cell text as given → index
  size_t uses_ = 0;
  // Index by pool text id (-1: not yet asked), for the pool asked last.
  const TextPool* lastPool_ = nullptr;
  std::vector<int> pooled_;
};

}  // namespace tb::xlsx
