/*
 * Turns an ISO time text into UTC milliseconds by moving one cursor from left to right; the
 * helpers advance it only on a match, so optional parts can be tried in turn. Seconds and fraction
 * may be absent, but a zone is required.
 */
#include "core/engine/iso_time.h"

#include "core/engine/calendar_date.h"

namespace tb::engine {
namespace {

// Reads `count` digits at `at`, moving past them.
std::optional<int64_t> digits(std::string_view t, size_t& at, size_t count) {
  if (at + count > t.size()) return std::nullopt;
  int64_t v = 0;
  for (size_t i = 0; i < count; ++i) {
    const char c = t[at + i];
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + (c - '0');
  }
  at += count;
  return v;
}

bool take(std::string_view t, size_t& at, char c) {
  if (at >= t.size() || t[at] != c) return false;
  ++at;
  return true;
}

}  // namespace

std::optional<int64_t> isoTimeMs(std::string_view t) {
  // The shortest accepted form, "2027-01-03T09:17Z", has 17 characters; the check also keeps the
  // reads up to t[10] in range.
  if (t.size() < 17) return std::nullopt;
  auto date = parseDate(t.substr(0, 10));
  if (!date || (t[10] != 'T' && t[10] != 't')) return std::nullopt;
  size_t at = 11;
  auto h = digits(t, at, 2);
  if (!h || !take(t, at, ':')) return std::nullopt;
  auto m = digits(t, at, 2);
  if (!m) return std::nullopt;
  int64_t s = 0, ms = 0;
  if (take(t, at, ':')) {
    auto sec = digits(t, at, 2);
    if (!sec) return std::nullopt;
    s = *sec;
    if (take(t, at, '.')) {
      // Milliseconds from the first three digits; further digits are finer than the clock.
      size_t first = at;
      while (at < t.size() && t[at] >= '0' && t[at] <= '9') ++at;
      if (at == first) return std::nullopt;
      // Missing digits count as zeros: ".5" gives 500, ".1234" gives 123.
      for (size_t i = 0; i < 3; ++i) ms = ms * 10 + (first + i < at ? t[first + i] - '0' : 0);
    }
  }
  if (*h > 23 || *m > 59 || s > 59) return std::nullopt;
  int64_t offsetMin = 0;
  if (!take(t, at, 'Z') && !take(t, at, 'z')) {
    if (at >= t.size() || (t[at] != '+' && t[at] != '-')) return std::nullopt;
    const int64_t sign = t[at++] == '-' ? -1 : 1;
    auto oh = digits(t, at, 2);
    if (!oh || !take(t, at, ':')) return std::nullopt;
    auto om = digits(t, at, 2);
    if (!om || *oh > 23 || *om > 59) return std::nullopt;
    offsetMin = sign * (*oh * 60 + *om);
  }
  if (at != t.size()) return std::nullopt;
  // An offset ahead of UTC is subtracted: 09:17+09:00 is 557 - 540 = 17 minutes, or 00:17 UTC. The
  // difference may go negative, which lands on the day before.
  return dayNumber(*date) * kDayMs + ((*h * 60 + *m - offsetMin) * 60 + s) * 1000 + ms;
}

}  // namespace tb::engine
