// Numbering pairs of numbers (a BJ and a donor, a round and a BJ) 0, 1, 2…
// in first-seen order, in one flat table: counting per pair costs a lookup
// and no allocation.
#pragma once
#include <cstdint>
#include <utility>
#include <vector>

#include "core/base/open_slots.h"

namespace tb::import {

class PairIds {
 public:
  explicit PairIds(size_t expected = 0) { resize(openSlotsFor(expected)); }

  // The pair's number, and true when it is new.
  std::pair<int32_t, bool> idOf(uint32_t a, uint32_t b) {
    if ((size_ + 1) * 2 > slots_.size()) resize(slots_.size() * 2);
    const uint64_t key = (static_cast<uint64_t>(a) << 32) | b;
    size_t i = hashOf(key) & mask_;
    for (;; i = (i + 1) & mask_) {
      const Slot& slot = slots_[i];
      if (slot.id < 0) break;
      if (slot.key == key) return {slot.id, false};
    }
    const int32_t id = static_cast<int32_t>(size_++);
    slots_[i] = {key, id};
    return {id, true};
  }

  size_t size() const { return size_; }

 private:

  static size_t hashOf(uint64_t key) {
    // Both halves mixed into the low bits, which choose the slot.
    uint64_t h = key * 0x9E3779B97F4A7C15ull;
    h ^= h >> 29;
    h *= 0xBF58476D1CE4E5B9ull;
    h ^= h >> 32;
    return static_cast<size_t>(h);
  }

  // The pair sits in its slot: a probe reads the slot table alone.
  struct Slot {
    uint64_t key = 0;
    int32_t id = -1;
  };

  void resize(size_t count) {
    std::vector<Slot> old(count);
    old.swap(slots_);
    mask_ = count - 1;
    for (const Slot& slot : old) {
      if (slot.id < 0) continue;
      size_t i = hashOf(slot.key) & mask_;
      while (slots_[i].id >= 0) i = (i + 1) & mask_;
      slots_[i] = slot;
    }
  }

  std::vector<Slot> slots_;
  size_t size_ = 0;
  size_t mask_ = 0;
};

}  // namespace tb::import
