/*
 * Turns workbook date serials into text and ISO 8601 text back into serials. Both directions go
 * through day counts from 1970-01-01: a serial is added to its system's day 0 and split into year,
 * month and day, while a parsed date has day 0 subtracted. The two must agree on how serials below
 * and above the phantom 29 February 1900 are shifted. The parsing helpers share a position that
 * they move forward as they accept characters, and nothing here keeps state between calls.
 */
#include "core/xlsx/serial_date.h"

#include <cmath>
#include <cstdint>

#include "core/base/money.h"

namespace tb::xlsx::inline reading {
namespace {

constexpr int64_t kMsPerDay = 86'400'000;
constexpr double kLastSerial1900 = 2'958'465;  // 9999-12-31
// The 1904 epoch lies 1462 serials after the 1900 one, so the same last day has a smaller number.
constexpr double kLastSerial1904 = kLastSerial1900 - 1462;
constexpr int kFakeLeapDaySerial = 60;  // 1900-02-29

// Days from 1970-01-01 to the civil date (proleptic Gregorian).
int64_t daysFromCivil(int64_t y, unsigned m, unsigned d) {
  // Years start in March here, which puts the leap day last. For 1970-01-01, y becomes 1969, era
  // 4, yoe 369, doy 306 and doe 135080; 4 * 146097 + 135080 - 719468 gives 0.
  y -= m <= 2;
  // Division truncates toward zero, so negative years are shifted first to round down.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

// The inverse of daysFromCivil, with the same March-based years; January and February get their
// year back at the end.
void civilFromDays(int64_t z, int& y, unsigned& m, unsigned& d) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  m = mp < 10 ? mp + 3 : mp - 9;
  y = static_cast<int>(static_cast<int64_t>(yoe) + era * 400 + (m <= 2));
}

// Day 0 of each system, in days since 1970-01-01.
int64_t epochDays(bool date1904, double serial) {
  // The 1904 system has no phantom day, so one epoch serves all its serials.
  if (date1904) return daysFromCivil(1904, 1, 1);
  // Before the phantom leap day serials count from 1899-12-31.
  return serial < kFakeLeapDaySerial ? daysFromCivil(1899, 12, 31) : daysFromCivil(1899, 12, 30);
}

// Reads exactly the given number of digits; pos moves only on success, but out may be overwritten
// on failure.
bool readInt(std::string_view s, size_t& pos, size_t digits, int& out) {
  if (pos + digits > s.size()) return false;
  out = 0;
  for (size_t i = 0; i < digits; ++i) {
    char c = s[pos + i];
    if (c < '0' || c > '9') return false;
    out = out * 10 + (c - '0');
  }
  pos += digits;
  return true;
}

bool expect(std::string_view s, size_t& pos, char c) {
  if (pos >= s.size() || s[pos] != c) return false;
  ++pos;
  return true;
}

// "HH:MM(:SS(.fff))" → milliseconds of the day.
std::optional<int64_t> readTime(std::string_view s, size_t& pos) {
  int h, mi, sec = 0;
  if (!readInt(s, pos, 2, h) || !expect(s, pos, ':') || !readInt(s, pos, 2, mi)) return std::nullopt;
  double frac = 0;
  if (pos < s.size() && s[pos] == ':') {
    ++pos;
    if (!readInt(s, pos, 2, sec)) return std::nullopt;
    if (pos < s.size() && s[pos] == '.') {
      ++pos;
      double scale = 0.1;
      size_t start = pos;
      while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9') frac += (s[pos++] - '0') * scale, scale /= 10;
      if (pos == start) return std::nullopt;
    }
  }
  // 24:00:00 passes and yields a full day of 86,400,000 ms, which carries into the next date.
  if (h > 24 || mi > 59 || sec > 60) return std::nullopt;
  return (int64_t{h} * 3600 + mi * 60 + sec) * 1000 + static_cast<int64_t>(std::llround(frac * 1000));
}

}  // namespace

std::optional<std::string> serialDateText(double serial, bool date1904) {
  // The limit is the last day plus one, exclusive, so times during 9999-12-31 still pass. NaN and
  // infinities are refused before the cast to an integer.
  if (!std::isfinite(serial) || serial < 0 || serial >= (date1904 ? kLastSerial1904 : kLastSerial1900) + 1)
    return std::nullopt;
  // Whole milliseconds first (as a JavaScript Date holds them), so a
  // serial a hair under a full second still shows that second.
  int64_t ms = static_cast<int64_t>(jsRound(serial * static_cast<double>(kMsPerDay)));
  int64_t days = ms / kMsPerDay;
  int64_t msOfDay = ms % kMsPerDay;
  int y;
  unsigned m, d;
  // Serial 45717.5 gives 45717 days and 43,200,000 ms, so "2025-03-01 12:00:00".
  civilFromDays(epochDays(date1904, serial) + days, y, m, d);
  int64_t secs = msOfDay / 1000;
  // Written by hand: this runs for every date cell of a large export.
  std::string out = "0000-00-00 00:00:00";
  // Fills digits from the right and keeps leading zeros: month 3 at width 2 becomes "03".
  auto put = [&](size_t at, int64_t value, int width) {
    for (int i = width - 1; i >= 0; --i, value /= 10) out[at + static_cast<size_t>(i)] = static_cast<char>('0' + value % 10);
  };
  put(0, y, 4);
  put(5, m, 2);
  put(8, d, 2);
  put(11, secs / 3600, 2);
  put(14, secs / 60 % 60, 2);
  put(17, secs % 60, 2);
  return out;
}

std::optional<double> isoDateSerial(std::string_view text, bool date1904) {
  size_t pos = 0;
  int64_t ms = 0;
  int64_t days = 0;
  bool hasDate = text.size() >= 10 && text[4] == '-';
  if (hasDate) {
    int y, m, d;
    if (!readInt(text, pos, 4, y) || !expect(text, pos, '-') || !readInt(text, pos, 2, m) ||
        !expect(text, pos, '-') || !readInt(text, pos, 2, d) || m < 1 || m > 12 || d < 1 || d > 31)
      return std::nullopt;
    int64_t civil = daysFromCivil(y, static_cast<unsigned>(m), static_cast<unsigned>(d));
    int64_t epoch = date1904 ? daysFromCivil(1904, 1, 1) : daysFromCivil(1899, 12, 30);
    // 1900-03-01 is 61 days after this epoch and stays 61; 1900-02-28 is 60 and becomes 59 below.
    days = civil - epoch;
    // Dates before 1 March 1900 sit one serial lower in the 1900 system.
    if (!date1904 && days < kFakeLeapDaySerial + 1) days -= 1;
    if (pos < text.size()) {
      if (text[pos] != 'T' && text[pos] != ' ') return std::nullopt;
      ++pos;
    }
  }
  // Without a date, days stays 0 and the time alone is the fraction: "21:05:00" gives 75900 /
  // 86400, about 0.878.
  if (pos < text.size()) {
    auto t = readTime(text, pos);
    if (!t) return std::nullopt;
    ms = *t;
    if (pos < text.size() && text[pos] == 'Z') ++pos;
  }
  // Leftover characters, such as a zone offset other than Z, refuse the whole text, and so does an
  // empty text.
  if (pos != text.size() || (!hasDate && ms == 0 && text.empty())) return std::nullopt;
  return static_cast<double>(days) + static_cast<double>(ms) / kMsPerDay;
}

}  // namespace tb::xlsx::inline reading
