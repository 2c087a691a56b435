// Slot counts for the open-addressing tables that number texts and keys:
// at most half full, so a probe for a new key ends after a few slots.
#pragma once
#include <cstddef>

namespace tb {

// A power of two, at least 16 and at least twice count.
inline size_t openSlotsFor(size_t count) {
  size_t n = 16;
  while (n < count * 2) n *= 2;
  return n;
}

}  // namespace tb
