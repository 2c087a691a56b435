// Reading an amount cell: separators, spaces, "₩" and "원" are dropped and the
// leading whole number is read (12.5 reads 12; no leading digits → none).
// An exponent form (1.5E+06) is read exactly when it names a whole number
// within the limit, and is unreadable otherwise.
#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

namespace tb::import {

// Past 10^15 an amount is no longer exact where the interface computes with
// doubles, and no real donation comes near it: such a cell is unreadable.
inline constexpr int64_t kMaxAmountMagnitude = 1'000'000'000'000'000;

std::optional<int64_t> readAmount(std::string_view cell);

}  // namespace tb::import
