// Whether a cell style shows its number as a date or time: the built-in
// date formats and custom format codes with date or time letters.
#pragma once
#include <string_view>

namespace tb::xlsx::inline reading {

bool isBuiltinDateFormat(int numFmtId);

// Looks at the first section only (the one positive numbers use). Letters
// inside quotes or brackets, escaped with a backslash or used as padding
// (_x, *x) do not count; elapsed-time sections ([h]:mm) are durations,
// not dates.
bool isDateFormatCode(std::string_view code);

}  // namespace tb::xlsx::inline reading
