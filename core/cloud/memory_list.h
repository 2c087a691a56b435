// The assistant's remembered facts shared by all workspaces: the stored list
// read defensively (whitespace collapsed, texts cut, duplicates and blanks
// dropped, at most 100 items).
#pragma once
#include <cstddef>

#include "core/base/json.h"

namespace tb::cloud {

inline constexpr size_t kMemoryItemsMax = 100;
inline constexpr size_t kMemoryTextMaxUnits = 300;  // UTF-16 units
inline constexpr size_t kMemoryIdMaxUnits = 40;

// The normalised list, or null when nothing is left (or it was no list).
Json normaliseMemory(const Json& value);

}  // namespace tb::cloud
