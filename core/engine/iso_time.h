// Points in time written as ISO texts ("2027-01-03T09:17:30.000Z", or with
// an offset "+09:00"), as milliseconds since 1970-01-01 UTC.
#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

namespace tb::engine {

inline constexpr int64_t kDayMs = 86'400'000;

// Nothing for a text that is not such a time (the page's Date.parse gives NaN).
std::optional<int64_t> isoTimeMs(std::string_view text);

}  // namespace tb::engine
