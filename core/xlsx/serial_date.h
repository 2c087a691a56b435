// Date serials, the numbers a workbook stores for dates: days since the
// workbook's epoch with the time as the fraction. The 1900 system counts
// the 29 February 1900 that never was; the 1904 system starts on
// 1 January 1904.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace tb::xlsx::inline reading {

// "YYYY-MM-DD HH:MM:SS" in UTC, or nullopt when the serial is outside
// the years 1900 (1904) to 9999.
std::optional<std::string> serialDateText(double serial, bool date1904);

// The serial of an ISO 8601 date-time text (cells of type d):
// "2025-03-01", "2025-03-01T21:05:00", "2025-03-01T21:05:00.250Z" or a
// bare time "21:05:00"; nullopt when it is none of those.
std::optional<double> isoDateSerial(std::string_view text, bool date1904);

}  // namespace tb::xlsx::inline reading
