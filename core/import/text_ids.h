// Numbering distinct texts 0, 1, 2… in first-seen order. Each new text is
// copied once into large blocks that never move, so the index holds views
// and a repeated text costs one lookup and no allocation.
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tb::import {

class TextIds {
 public:
  explicit TextIds(size_t expected = 0) { index_.reserve(expected); }

  int32_t idOf(std::string_view text) {
    auto it = index_.find(text);
    if (it != index_.end()) return it->second;
    const int32_t id = static_cast<int32_t>(texts_.size());
    const std::string_view kept = keep(text);
    texts_.push_back(kept);
    index_.emplace(kept, id);
    return id;
  }

  // -1 when the text was never numbered.
  int32_t find(std::string_view text) const {
    auto it = index_.find(text);
    return it == index_.end() ? -1 : it->second;
  }

  std::string_view text(int32_t id) const { return texts_[static_cast<size_t>(id)]; }
  size_t size() const { return texts_.size(); }

 private:
  static constexpr size_t kBlockSize = size_t{1} << 20;

  std::string_view keep(std::string_view text) {
    if (text.empty()) return {};
    if (blocks_.empty() || text.size() > capacity_ - used_) {
      capacity_ = std::max(kBlockSize, text.size());
      blocks_.emplace_back(new char[capacity_]);
      used_ = 0;
    }
    char* at = blocks_.back().get() + used_;
    std::memcpy(at, text.data(), text.size());
    used_ += text.size();
    return {at, text.size()};
  }

  std::vector<std::unique_ptr<char[]>> blocks_;
  size_t used_ = 0;
  size_t capacity_ = 0;
  std::vector<std::string_view> texts_;
  std::unordered_map<std::string_view, int32_t> index_;
};

}  // namespace tb::import
