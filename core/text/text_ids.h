// Numbering distinct texts 0, 1, 2… in first-seen order. Each new text is
// copied once into blocks that never move (small at first, doubling up to
// a large size, so thousands of small pools stay small), so the index holds views
// and a repeated text costs one lookup and no allocation. A slot keeps part
// of its text's hash beside the number: a probe past other texts reads the
// slot table alone.
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/open_slots.h"
#include "core/text/text_hash.h"

namespace tb::text {

class TextIds {
 public:
  explicit TextIds(size_t expected = 0) { resize(openSlotsFor(expected)); }

  int32_t idOf(std::string_view text) {
    if ((texts_.size() + 1) * 2 > slots_.size()) resize(slots_.size() * 2);
    const uint64_t hash = hashText(text);
    const uint32_t tag = tagOf(hash);
    size_t i = static_cast<size_t>(hash) & mask_;
    for (;; i = (i + 1) & mask_) {
      const Slot slot = slots_[i];
      if (slot.id < 0) break;
      if (slot.tag == tag && sameText(texts_[static_cast<size_t>(slot.id)], text)) return slot.id;
    }
    const int32_t id = static_cast<int32_t>(texts_.size());
    texts_.push_back(keep(text));
    hashes_.push_back(hash);
    slots_[i] = {id, tag};
    return id;
  }

  std::string_view text(int32_t id) const { return texts_[static_cast<size_t>(id)]; }
  size_t size() const { return texts_.size(); }

 private:
  static constexpr size_t kFirstBlockSize = size_t{1} << 12;
  static constexpr size_t kLargestBlockSize = size_t{1} << 20;

  struct Slot {
    int32_t id;
    uint32_t tag;
  };

  // The hash's high half, where the low bits already chose the slot.
  static uint32_t tagOf(uint64_t hash) { return static_cast<uint32_t>(hash >> 32); }

  void resize(size_t slots) {
    slots_.assign(slots, Slot{-1, 0});
    mask_ = slots - 1;
    for (size_t id = 0; id < texts_.size(); ++id) {
      size_t i = static_cast<size_t>(hashes_[id]) & mask_;
      while (slots_[i].id >= 0) i = (i + 1) & mask_;
      slots_[i] = {static_cast<int32_t>(id), tagOf(hashes_[id])};
    }
  }

  std::string_view keep(std::string_view text) {
    if (text.empty()) return {};
    if (blocks_.empty() || text.size() > capacity_ - used_) {
      capacity_ = std::max(nextBlockSize_, text.size());
      nextBlockSize_ = std::min(nextBlockSize_ * 2, kLargestBlockSize);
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
  size_t nextBlockSize_ = kFirstBlockSize;
  std::vector<std::string_view> texts_;
  std::vector<uint64_t> hashes_;
  std::vector<Slot> slots_;
  size_t mask_ = 0;
};

}  // namespace tb::text
