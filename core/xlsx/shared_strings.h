// The workbook's shared string table: every distinct cell text once.
#pragma once
#include <string>
#include <unordered_map>
#include <vector>

namespace tb::xlsx {

class SharedStrings {
 public:
  // Index of the text (already made safe and escaped by cellText).
  int indexOf(const std::string& escapedText);
  size_t uses() const { return uses_; }
  size_t size() const { return items_.size(); }
  std::string xml() const;

 private:
  std::vector<std::string> items_;
  std::unordered_map<std::string, int> index_;
  size_t uses_ = 0;
};

}  // namespace tb::xlsx
