/*
 * Looks up one key at a time and checks the value's type before converting it, so bad stored data
 * falls back to an empty result instead of throwing. wholeWon builds on number and wholeTowardZero
 * for fractional values but reads integers directly.
 */
#include "core/engine/stored_fields.h"

#include <algorithm>
#include <cmath>

namespace tb::engine::stored {

std::optional<double> number(const Json& j, std::string_view key) {
  if (!j.is_object()) return std::nullopt;
  auto it = j.find(std::string(key));
  if (it == j.end() || !it->is_number()) return std::nullopt;
  double v = it->get<double>();
  if (!std::isfinite(v)) return std::nullopt;
  return v;
}

std::string text(const Json& j, std::string_view key) {
  if (!j.is_object()) return "";
  auto it = j.find(std::string(key));
  return it != j.end() && it->is_string() ? it->get<std::string>() : "";
}

std::optional<std::string> optText(const Json& j, std::string_view key) {
  if (!j.is_object()) return std::nullopt;
  auto it = j.find(std::string(key));
  if (it == j.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

bool isTrue(const Json& j, std::string_view key) {
  if (!j.is_object()) return false;
  auto it = j.find(std::string(key));
  return it != j.end() && it->is_boolean() && it->get<bool>();
}

// The pointer refers into j, so it is valid only while j lives and is not modified.
const Json* member(const Json& j, std::string_view key) {
  if (!j.is_object()) return nullptr;
  auto it = j.find(std::string(key));
  return it == j.end() ? nullptr : &*it;
}

int64_t wholeTowardZero(double v) {
  // Just under the int64 maximum of about 9.22e18; converting a double beyond that range is
  // undefined. NaN passes through the clamp, so v must be a number.
  constexpr double kLimit = 9.0e18;
  return static_cast<int64_t>(std::trunc(std::clamp(v, -kLimit, kLimit)));
}

int64_t wholeWon(const Json& j, std::string_view key) {
  auto it = j.is_object() ? j.find(std::string(key)) : j.end();
  // Large stored integers stay exact rather than passing through a double.
  if (j.is_object() && it != j.end() && it->is_number_unsigned())
    return static_cast<int64_t>(std::min<uint64_t>(it->get<uint64_t>(), INT64_MAX));
  // Unsigned values must be handled first, since is_number_integer is true for them too and a huge
  // one would turn negative here.
  if (j.is_object() && it != j.end() && it->is_number_integer()) return std::max<int64_t>(0, it->get<int64_t>());
  return std::max<int64_t>(0, wholeTowardZero(number(j, key).value_or(0)));
}

}  // namespace tb::engine::stored
