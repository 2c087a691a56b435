/*
 * Numbers texts by open addressing with linear probing, where a slot holds id + 1 and 0 means
 * free. Ids follow the order of first use.
 */
#include "core/xlsx/text_pool.h"

#include <functional>

namespace tb::xlsx {

TextPool::TextPool(bool startsWithEmpty) : slots_(kFirstSlots, 0) {
  if (startsWithEmpty) intern("");
}

uint32_t TextPool::intern(std::string_view text) {
  const size_t hash = std::hash<std::string_view>{}(text);
  const size_t mask = slots_.size() - 1;
  for (size_t i = hash & mask;; i = (i + 1) & mask) {
    const uint32_t slot = slots_[i];
    if (slot == 0) break;
    if (hashes_[slot - 1] == hash && texts_[slot - 1] == text) return slot - 1;
  }
  const auto id = uint32_t(texts_.size());
  texts_.emplace_back(text);
  hashes_.push_back(hash);
  // At most half the slots are filled, so a probe always meets a free one. grow() also places the
  // new text, whose hash is already stored.
  if (texts_.size() * 2 > slots_.size()) {
    grow();
  } else {
    size_t i = hash & mask;
    while (slots_[i] != 0) i = (i + 1) & mask;
    slots_[i] = id + 1;
  }
  return id;
}

void TextPool::grow() {
  slots_.assign(slots_.size() * 2, 0);
  const size_t mask = slots_.size() - 1;
  for (uint32_t id = 0; id < hashes_.size(); ++id) {
    size_t i = hashes_[id] & mask;
    while (slots_[i] != 0) i = (i + 1) & mask;
    slots_[i] = id + 1;
  }
}

}  // namespace tb::xlsx
