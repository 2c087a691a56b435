// Defensive field readers for stored JSON (payout state, company profile):
// a missing or wrongly typed field reads as nothing, never as an error.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/base/json.h"

namespace tb::engine::stored {

// A finite number at key, else nothing.
std::optional<double> number(const Json& j, std::string_view key);
// Text at key, else empty.
std::string text(const Json& j, std::string_view key);
std::optional<std::string> optText(const Json& j, std::string_view key);
bool isTrue(const Json& j, std::string_view key);
// The member at key, or null when j is not an object or lacks it.
const Json* member(const Json& j, std::string_view key);
// The whole part of v (cut toward zero), kept inside the int64 range.
int64_t wholeTowardZero(double v);
// Whole won ≥ 0 at key: fractions cut, negatives and non-numbers read as 0.
int64_t wholeWon(const Json& j, std::string_view key);

}  // namespace tb::engine::stored
