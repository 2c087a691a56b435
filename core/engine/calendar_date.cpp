/*
 * Checks, prints and shifts calendar dates by turning them into a running day count and back.
 * Adding days and finding weekdays both go through that count, so neither needs month lengths;
 * those serve the check of parsed text.
 */
#include "core/engine/calendar_date.h"

#include <cstdio>

namespace tb::engine {

int daysInMonth(int64_t year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  // The month indexes the table unchecked, so it must be 1–12; parseDate tests it before calling.
  return month == 2 && leap ? 29 : kDays[month - 1];
}

std::optional<CivilDate> parseDate(std::string_view t) {
  if (t.size() != 10 || t[4] != '-' || t[7] != '-') return std::nullopt;
  for (size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
    if (t[i] < '0' || t[i] > '9') return std::nullopt;
  auto num = [&](size_t from, size_t n) {
    int v = 0;
    for (size_t i = from; i < from + n; ++i) v = v * 10 + (t[i] - '0');
    return v;
  };
  CivilDate d{num(0, 4), num(5, 2), num(8, 2)};
  if (d.month < 1 || d.month > 12 || d.day < 1 || d.day > daysInMonth(d.year, d.month)) return std::nullopt;
  return d;
}

bool validDate(std::string_view text) { return parseDate(text).has_value(); }

std::string formatDate(const CivilDate& d) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04lld-%02d-%02d", static_cast<long long>(d.year), d.month, d.day);
  return buf;
}

// Days since 1970-01-01 in the proleptic Gregorian calendar, counted by 400-year eras.
int64_t dayNumber(const CivilDate& d) {
  // The year is taken to begin in March, which puts the leap day last. 1970-01-01 becomes year
  // 1969, day 306, and ends as 719468 − 719468 = 0.
  int64_t y = d.year - (d.month <= 2 ? 1 : 0);
  int64_t era = (y >= 0 ? y : y - 399) / 400;
  int64_t yoe = y - era * 400;
  int64_t mp = (d.month + 9) % 12;
  int64_t doy = (153 * mp + 2) / 5 + d.day - 1;
  int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

CivilDate fromDayNumber(int64_t z) {
  z += 719468;
  // Integer division truncates toward zero, so negative counts are shifted to get the floor.
  int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  int64_t doe = z - era * 146097;
  int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  int64_t y = yoe + era * 400;
  int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  int64_t mp = (5 * doy + 2) / 153;
  int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  return {y + (m <= 2 ? 1 : 0), m, d};
}

int weekdayOf(const CivilDate& d) {
  int64_t n = dayNumber(d);
  // Adding 7 lifts a negative remainder: day −1 gives (−1 + 7 + 4) % 7 = 3, a Wednesday.
  return static_cast<int>(((n % 7) + 7 + 4) % 7);  // 1970-01-01 was a Thursday
}

CivilDate addDays(const CivilDate& d, int64_t days) { return fromDayNumber(dayNumber(d) + days); }

}  // namespace tb::engine
