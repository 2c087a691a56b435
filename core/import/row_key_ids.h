// Numbering the keys that find a row repeated across files (round, time,
// donor, amount, source) without joining them into one text per row: the
// parts are hashed and compared where they lie, in the files' cells.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/open_slots.h"
#include "core/text/byte_scan.h"
#include "core/text/text_hash.h"
#include "core/text/text_ids.h"

namespace tb::import {

class RowKeyIds {
 public:
  using Parts = std::array<std::string_view, 5>;

  // The parts must stay where they are while this numbering lives.
  explicit RowKeyIds(size_t expected) {
    resize(openSlotsFor(expected));
    keys_.reserve(expected);
  }

  // Keys equal as parts joined by NUL get one number. A part holding a NUL
  // could join like different parts would, so such keys are numbered joined
  // (they never equal a key without one: theirs joins to more NULs).
  int32_t idOf(const Parts& parts) {
    for (std::string_view p : parts)
      if (text::bytes::findByte(p, 0, '\0') != p.size()) return joinedId(parts);
    if ((keys_.size() + 1) * 2 > slots_.size()) resize(slots_.size() * 2);
    uint64_t mixed = 0;
    for (std::string_view p : parts) mixed = text::hashText(p, mixed);
    const size_t hash = static_cast<size_t>(mixed);
    size_t i = hash & mask_;
    for (;; i = (i + 1) & mask_) {
      const Slot slot = slots_[i];
      if (slot.key < 0) break;
      if (slot.hash == hash && sameParts(keys_[static_cast<size_t>(slot.key)].parts, parts))
        return keys_[static_cast<size_t>(slot.key)].id;
    }
    slots_[i] = {static_cast<int32_t>(keys_.size()), hash};
    keys_.push_back({parts, count_});
    return count_++;
  }

  size_t size() const { return static_cast<size_t>(count_); }

 private:
  struct Slot {
    int32_t key;
    size_t hash;
  };
  struct Key {
    Parts parts;
    int32_t id;
  };

  static bool sameParts(const Parts& a, const Parts& b) {
    for (size_t p = 0; p < a.size(); ++p)
      if (!text::sameText(a[p], b[p])) return false;
    return true;
  }

  void resize(size_t slots) {
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(slots, Slot{-1, 0});
    mask_ = slots - 1;
    for (const Slot& s : old) {
      if (s.key < 0) continue;
      size_t i = s.hash & mask_;
      while (slots_[i].key >= 0) i = (i + 1) & mask_;
      slots_[i] = s;
    }
  }

  int32_t joinedId(const Parts& parts) {
    joined_.assign(parts[0]);
    for (size_t p = 1; p < parts.size(); ++p) {
      joined_ += '\0';
      joined_ += parts[p];
    }
    const size_t at = static_cast<size_t>(joinedIds_.idOf(joined_));
    if (at == joinedNumbers_.size()) joinedNumbers_.push_back(count_++);
    return joinedNumbers_[at];
  }

  std::vector<Slot> slots_;
  size_t mask_ = 0;
  std::vector<Key> keys_;
  int32_t count_ = 0;
  std::string joined_;
  text::TextIds joinedIds_;
  std::vector<int32_t> joinedNumbers_;
};

}  // namespace tb::import
