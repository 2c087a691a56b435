/*
 * Converts between Unix milliseconds and UTC texts using integer arithmetic alone, without the C
 * library's time zone or locale. Both directions count years from March, so the leap day falls
 * last, and work in 400-year eras of 146097 days; 719468 shifts the day count to 1970-01-01.
 */
#include "server/accounts/iso_time.h"

#include <cstdio>

namespace tb::accounts {
namespace {

// Days since 1970-01-01 of a proleptic Gregorian date (Howard Hinnant's method).
int64_t daysFromCivil(int64_t y, unsigned m, unsigned d) {
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const auto yoe = static_cast<unsigned>(y - era * 400);
  // Days since 1 March: 15 December has month index 9, so (153 * 9 + 2) / 5 = 275, plus 14 gives
  // 289.
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

// Checks the length before reading, so a short text gives false instead of an out-of-range access.
bool digits(std::string_view s, size_t at, size_t n, int& out) {
  if (at + n > s.size()) return false;
  out = 0;
  for (size_t i = at; i < at + n; ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    out = out * 10 + (s[i] - '0');
  }
  return true;
}

}  // namespace

std::string isoTime(int64_t unixMs) {
  // Rounds down for times before 1970, keeping the rest within 0 to 86399999: -1 gives day -1 and
  // prints as 1969-12-31T23:59:59.999Z.
  int64_t days = unixMs >= 0 ? unixMs / 86400000 : (unixMs - 86399999) / 86400000;
  int64_t rest = unixMs - days * 86400000;
  const int64_t z = days + 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const auto doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  const int64_t y = static_cast<int64_t>(yoe) + era * 400 + (m <= 2);
  char out[64];
  std::snprintf(out, sizeof out, "%04lld-%02u-%02uT%02lld:%02lld:%02lld.%03lldZ", static_cast<long long>(y), m, d,
                static_cast<long long>(rest / 3600000), static_cast<long long>(rest / 60000 % 60),
                static_cast<long long>(rest / 1000 % 60), static_cast<long long>(rest % 1000));
  return out;
}

std::optional<int64_t> parseIsoTime(std::string_view s) {
  int y, mo, d, h, mi, se;
  // The size test must stay ahead of the separator tests, which index without checking.
  if (!digits(s, 0, 4, y) || s.size() < 19 || s[4] != '-' || !digits(s, 5, 2, mo) || s[7] != '-' ||
      !digits(s, 8, 2, d) || s[10] != 'T' || !digits(s, 11, 2, h) || s[13] != ':' || !digits(s, 14, 2, mi) ||
      s[16] != ':' || !digits(s, 17, 2, se))
    return std::nullopt;
  if (mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || se > 59) return std::nullopt;
  size_t at = 19;
  int64_t ms = 0;
  if (at < s.size() && s[at] == '.') {
    ++at;
    int scale = 100, count = 0;
    while (at < s.size() && s[at] >= '0' && s[at] <= '9') {
      // Digits past the third are read but dropped, not rounded: ".5" gives 500 and ".1239" gives
      // 123.
      if (count < 3) ms += (s[at] - '0') * scale;
      scale /= 10;
      ++count;
      ++at;
    }
    if (count == 0) return std::nullopt;
  }
  const std::string_view zone = s.substr(at);
  // The zone must be all that remains, so trailing text or another offset is refused.
  if (zone != "Z" && zone != "+00:00") return std::nullopt;
  return (daysFromCivil(y, static_cast<unsigned>(mo), static_cast<unsigned>(d)) * 86400 + h * 3600 + mi * 60 + se) *
             1000 + ms;
}

}  // namespace tb::accounts
