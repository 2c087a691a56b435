// Times as the backend stores and returns them: ISO texts in UTC with
// milliseconds ("2026-12-15T09:30:00.000Z"), which order as text.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tb::accounts {

std::string isoTime(int64_t unixMs);
// Accepts "YYYY-MM-DDTHH:MM:SS" with optional fraction and "Z" or "+00:00".
std::optional<int64_t> parseIsoTime(std::string_view text);

}  // namespace tb::accounts
