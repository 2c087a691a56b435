// The pay schedule: the next pay date from a date or a weekly/monthly cycle,
// the status line that grows urgent as the date nears, labels, and the
// calendar (.ics) file of the pay date with its two reminders.
#pragma once
#include <optional>
#include <string>

#include "core/base/result.h"
#include "core/engine/payout_state.h"

namespace tb::engine {

inline constexpr int64_t kPayWarningDays = 2;

struct DueDate {
  std::string date;
  std::string from;  // "date" or "cycle"
};

struct PayStatus {
  std::string text;
  std::string tone;  // "", "warn" or "danger"
  bool due = false;
};

std::optional<PayCycle> readCycle(const Json& value);
std::string nextDate(const PayCycle& cycle, const std::string& today);
std::optional<DueDate> dueDate(const SettlementConfig& config, const std::string& today);
std::string cycleLabel(const PayCycle& cycle);
std::string dateLabel(const std::string& date);
int64_t daysBetween(const std::string& a, const std::string& b);
PayStatus payStatus(const DueDate& due, const std::string& today, bool finalized, int64_t transferKrw);

// nowUtc: "YYYYMMDDTHHMMSSZ".
std::string calendarFile(const std::string& date, const std::string& season, const std::string& nowUtc,
                         const std::optional<PayCycle>& cycle);
std::string calendarFileName(const std::string& date, const std::string& season, const std::optional<PayCycle>& cycle);

struct CalendarFile {
  std::string fileName, text;
};
// The file of the next pay date, with the cycle when the cycle gave it; an
// empty nowUtc stands for midnight of today.
Result<CalendarFile> calendarOf(const SettlementConfig& config, const std::string& today, std::string nowUtc);

}  // namespace tb::engine
