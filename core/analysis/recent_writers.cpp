/*
 * Condenses a team's write log into one Korean phrase to append to another text. Saves are
 * filtered by time, merged per e-mail with the latest time kept, and sorted newest first; a few
 * writers are then named and the rest counted. An error in reading the log is added at the end,
 * even when some writers were found.
 */
#include "core/analysis/recent_writers.h"

#include <algorithm>
#include <cstdint>
#include <optional>

#include "core/engine/calendar_date.h"
#include "core/engine/iso_time.h"
#include "core/format/korean.h"

namespace tb::analysis {
namespace {

constexpr int64_t kKoreaOffsetMs = 9 * 3'600'000;
constexpr size_t kWritersShown = 3;

std::string twoDigits(int64_t n) { return (n < 10 ? "0" : "") + std::to_string(n); }

// "4월 2일 09:05" in Korean time.
std::string koreanTime(int64_t ms) {
  const int64_t local = ms + kKoreaOffsetMs;
  int64_t day = local / engine::kDayMs, inDay = local % engine::kDayMs;
  // Division rounds toward zero, so a time before 1970 leaves a negative remainder: a local time
  // of -1 gives day 0 and -1, corrected to day -1 and its last millisecond.
  if (inDay < 0) {
    --day;
    inDay += engine::kDayMs;
  }
  const auto date = engine::fromDayNumber(day);
  const int64_t minutes = inDay / 60'000;
  return std::to_string(date.month) + "월 " + std::to_string(date.day) + "일 " + twoDigits(minutes / 60) + ":" +
         twoDigits(minutes % 60);
}

struct Writer {
  std::string email;
  int64_t atMs = 0;
};

}  // namespace

std::string writesSince(std::string_view day) { return std::string(day) + "T00:00:00+09:00"; }

std::string recentWritersText(const TeamWriteLog& log, std::string_view sinceDay) {
  // If the day can't be read there is no lower bound, and each save with a readable time counts.
  const auto since = engine::isoTimeMs(writesSince(sinceDay));
  std::vector<Writer> writers;
  for (const auto& w : log.writes) {
    const auto at = engine::isoTimeMs(w.at);
    // The server reads from the same start; a save before it or without a readable time says nothing.
    if (!at || (since && *at < *since)) continue;
    auto known = std::find_if(writers.begin(), writers.end(), [&](const Writer& x) { return x.email == w.email; });
    if (known == writers.end()) writers.push_back({w.email, *at});
    else known->atMs = std::max(known->atMs, *at);
  }
  // Writers with the same time stay in the order the log first named them.
  std::stable_sort(writers.begin(), writers.end(), [](const Writer& a, const Writer& b) { return a.atMs > b.atMs; });
  std::string out;
  if (!writers.empty()) {
    std::string who;
    for (size_t i = 0; i < writers.size() && i < kWritersShown; ++i) {
      const auto& w = writers[i];
      who += (i ? ", " : "") + w.email + (!log.me.empty() && w.email == log.me ? "(나)" : "") + " " + koreanTime(w.atMs);
    }
    if (writers.size() > kWritersShown)
      who += " 외 " + format::count(static_cast<double>(writers.size() - kWritersShown)) + "명";
    out = ". 그 사이 팀 내용을 고친 사람: " + who;
  }
  if (!log.error.empty()) out += " (고친 사람 기록: " + log.error + ")";
  return out;
}

}  // namespace tb::analysis
