// Calendar days as "YYYY-MM-DD" texts without time zones: validity, day
// numbers since 1970-01-01 and the arithmetic the pay schedule needs.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tb::engine {

struct CivilDate {
  int64_t year = 1970;
  int month = 1;  // 1–12
  int day = 1;    // 1–31
};

// A real calendar date in "YYYY-MM-DD" form.
std::optional<CivilDate> parseDate(std::string_view text);
bool validDate(std::string_view text);
std::string formatDate(const CivilDate& d);

int64_t dayNumber(const CivilDate& d);
CivilDate fromDayNumber(int64_t days);
int weekdayOf(const CivilDate& d);  // 0 = Sunday
int daysInMonth(int64_t year, int month);
CivilDate addDays(const CivilDate& d, int64_t days);

}  // namespace tb::engine
