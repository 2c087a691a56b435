/*
 * Turns a fixed pay date or a recurring cycle into a due date, Korean wording about it, and an
 * iCalendar event. dueDate picks the date, going through nextDate for a cycle, and records in
 * DueDate::from which of the two supplied it. calendarOf starts there and uses that origin to
 * decide whether calendarFile and calendarFileName describe a repeating event or a single one.
 * payStatus takes a DueDate the caller already holds. The functions keep no state: today and the
 * time stamp are passed in, and dates travel as text that is parsed where arithmetic is needed.
 */
#include "core/engine/pay_schedule.h"

#include "core/engine/calendar_date.h"
#include "core/engine/text_keys.h"
#include "core/format/korean.h"

namespace tb::engine {
namespace {

// Both tables are indexed by weekday number with Sunday as 0, so their order must match
// PayCycle::weekday and weekdayOf.
constexpr std::string_view kWeekdayLetters[] = {"일", "월", "화", "수", "목", "금", "토"};
constexpr std::string_view kWeekdayCodes[] = {"SU", "MO", "TU", "WE", "TH", "FR", "SA"};

std::string compact(const std::string& date) {
  std::string out;
  for (char c : date)
    if (c != '-') out += c;
  return out;
}

std::string rrule(const PayCycle& c) {
  if (c.every == "week") return "FREQ=WEEKLY;BYDAY=" + std::string(kWeekdayCodes[c.weekday]);
  // A day of -1 passes straight through, since BYMONTHDAY=-1 means the last day of the month in
  // iCalendar.
  return "FREQ=MONTHLY;BYMONTHDAY=" + std::to_string(c.day);
}

std::string escapeText(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    if (c == '\\' || c == ',' || c == ';') {
      out += '\\';
      out += c;
    } else if (c == '\r' && i + 1 < s.size() && s[i + 1] == '\n') {
      out += "\\n";
      // Skips the LF of a CRLF pair, so the pair yields one escaped line break instead of two.
      ++i;
    } else if (c == '\n' || c == '\r') {
      out += "\\n";
    } else {
      out += c;
    }
  }
  return out;
}

// encodeURIComponent without the "%" signs: unreserved characters stay, the
// hex digits of every other byte remain.
std::string uidOfSeason(const std::string& s) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  // The bytes must be unsigned, or c >> 4 would go negative for UTF-8 bytes above 127 and index
  // outside kHex. "봄" becomes "EBB484".
  for (unsigned char c : s) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
        std::string_view("-_.!~*'()").find(static_cast<char>(c)) != std::string_view::npos) {
      out += static_cast<char>(c);
    } else {
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

}  // namespace

std::optional<PayCycle> readCycle(const Json& value) {
  // Wraps the value as a config holding nothing else, so a cycle read alone passes the same checks
  // as one in stored state.
  SettlementConfig c = readConfig(Json{{"payCycle", value}}, false);
  return c.payCycle;
}

std::string nextDate(const PayCycle& cycle, const std::string& today) {
  auto t = parseDate(today);
  if (!t) return today;
  if (cycle.every == "week") {
    // The remainder can be negative in C++, hence the + 7 and second % 7. Monday (1) seen from
    // Wednesday (3) gives -2, then 5 days ahead; the pay weekday itself gives 0, so today counts.
    int64_t ahead = ((cycle.weekday - weekdayOf(*t)) % 7 + 7) % 7;
    return formatDate(addDays(*t, ahead));
  }
  auto payDay = [&](int64_t year, int month) {
    int d = cycle.day == -1 ? daysInMonth(year, month) : cycle.day;
    return CivilDate{year, month, d};
  };
  CivilDate d = payDay(t->year, t->month);
  // Moves on only when this month's day has passed: day 25 on 2025-12-26 gives 2026-01-25. With -1
  // the date is the month's end, which is never before today.
  if (dayNumber(d) < dayNumber(*t)) d = t->month == 12 ? payDay(t->year + 1, 1) : payDay(t->year, t->month + 1);
  return formatDate(d);
}

std::optional<DueDate> dueDate(const SettlementConfig& c, const std::string& today) {
  // A valid fixed date wins over the cycle and is returned even when it is past; an invalid one
  // falls through to the cycle.
  if (c.payDate && validDate(*c.payDate)) return DueDate{*c.payDate, "date"};
  if (c.payCycle && validDate(today)) return DueDate{nextDate(*c.payCycle, today), "cycle"};
  return std::nullopt;
}

std::string cycleLabel(const PayCycle& c) {
  if (c.every == "week") return "매주 " + std::string(kWeekdayLetters[c.weekday]) + "요일";
  if (c.day == -1) return "매월 말일";
  return "매월 " + std::to_string(c.day) + "일";
}

std::string dateLabel(const std::string& date) {
  auto d = parseDate(date);
  if (!d) return date;
  return std::to_string(d->month) + "월 " + std::to_string(d->day) + "일 (" +
         std::string(kWeekdayLetters[weekdayOf(*d)]) + ")";
}

int64_t daysBetween(const std::string& a, const std::string& b) {
  auto x = parseDate(a), y = parseDate(b);
  // 0 also stands for a date that does not parse, so callers cannot tell that from the same day.
  if (!x || !y) return 0;
  return dayNumber(*x) - dayNumber(*y);
}

PayStatus payStatus(const DueDate& due, const std::string& today, bool finalized, int64_t transferKrw) {
  const int64_t s = daysBetween(due.date, today);
  // The lead is worded for today or later; the overdue branches below build their own sentence and
  // ignore it.
  std::string lead;
  if (transferKrw > 0) {
    lead = (s == 0 ? std::string("오늘") : std::to_string(s) + "일 뒤") + " " + format::won(transferKrw) +
           "을 보낼 예정이에요";
  } else {
    lead = s == 0 ? "오늘이 정산 예정일이에요" : "정산 예정일까지 " + std::to_string(s) + "일 남았어요";
  }
  if (finalized) {
    if (s > 0) return {lead + ". 확정해 둬서 이체 목록 그대로 보내면 돼요", "", false};
    if (s == 0) return {lead + ". 확정한 이체 목록을 보내 주세요", "warn", false};
    return {"정산 예정일이 " + std::to_string(-s) + "일 지났어요. 이체를 마쳤으면 이체 목록에서 「보냄」으로 표시해 두세요",
            "", false};
  }
  // Before finalizing, urgency rises in steps: 3 days left is neutral, 2 or 1 warn, 0 and overdue
  // are danger.
  if (s > kPayWarningDays) return {lead, "", false};
  if (s > 0) return {lead + ". 아직 확정 전이에요", "warn", true};
  if (s == 0) return {lead + ". 아직 확정 전이에요", "danger", true};
  return {"정산 예정일이 " + std::to_string(-s) + "일 지났는데 아직 확정 전이에요", "danger", true};
}

std::string calendarFile(const std::string& date, const std::string& season, const std::string& nowUtc,
                         const std::optional<PayCycle>& cycle) {
  std::string name = trimmed(season);
  std::string uid;
  if (cycle) {
    // The id comes from the rule alone, so files made on different dates for one cycle share it.
    // The hyphen is kept so that day -1 and day 1 differ: "FREQMONTHLYBYMONTHDAY-1".
    for (char c : rrule(*cycle))
      if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-') uid += c;
  } else {
    uid = compact(date) + "-" + uidOfSeason(name.empty() ? "season" : name);
  }
  std::string summary =
      cycle ? cycleLabel(*cycle) + " 정산 이체" : (name.empty() ? std::string("이번 시즌") : name) + " 정산 이체";
  auto start = parseDate(date);
  // DTEND is exclusive for all-day events, so a one-day event on 20250331 ends on 20250401.
  std::string end = start ? compact(formatDate(addDays(*start, 1))) : compact(date);
  std::vector<std::string> lines = {"BEGIN:VCALENDAR", "VERSION:2.0", "PRODID:-//tallybird//pay-date//KO",
                                    "CALSCALE:GREGORIAN", "BEGIN:VEVENT", "UID:" + uid + "@tallybird",
                                    "DTSTAMP:" + nowUtc, "DTSTART;VALUE=DATE:" + compact(date),
                                    "DTEND;VALUE=DATE:" + end};
  if (cycle) lines.push_back("RRULE:" + rrule(*cycle));
  lines.push_back("SUMMARY:" + escapeText(summary));
  lines.push_back("DESCRIPTION:" + escapeText("Tallybird에서 시즌을 확정하고 이체 목록을 보내 주세요."));
  lines.push_back("TRANSP:TRANSPARENT");
  // Triggers count from the start of the day: 39 hours earlier is 09:00 two days before, and PT9H
  // is 09:00 on the day itself.
  for (auto [trigger, text] : {std::pair<std::string, std::string>{"-P1DT15H", summary + " 2일 전이에요"},
                               std::pair<std::string, std::string>{"PT9H", "오늘 " + summary}}) {
    lines.insert(lines.end(), {"BEGIN:VALARM", "ACTION:DISPLAY", "TRIGGER:" + trigger,
                               "DESCRIPTION:" + escapeText(text), "END:VALARM"});
  }
  lines.push_back("END:VEVENT");
  lines.push_back("END:VCALENDAR");
  std::string out;
  for (const auto& l : lines) out += l + "\r\n";
  return out;
}

std::string calendarFileName(const std::string& date, const std::string& season, const std::optional<PayCycle>& cycle) {
  if (cycle) return "정산주기_" + withoutSpaces(cycleLabel(*cycle)) + ".ics";
  std::string name = trimmed(season);
  if (name.empty()) name = "정산";
  std::string safe;
  // Replaces characters that Windows file names forbid, so "S1/2" becomes "S1_2"; Korean bytes
  // match none of them.
  for (char c : name) safe += std::string_view("\\/:*?\"<>|").find(c) != std::string_view::npos ? '_' : c;
  return safe + "_정산예정일_" + date + ".ics";
}

Result<CalendarFile> calendarOf(const SettlementConfig& config, const std::string& today, std::string nowUtc) {
  const auto due = dueDate(config, today);
  if (!due) return fail("정산 예정일이 없어요. 지급일이나 지급 주기를 정해 주세요.");
  if (nowUtc.empty()) nowUtc = compact(today) + "T000000Z";
  // The cycle is passed on only when it produced the date; a fixed date gives a single event even
  // if the config also holds a cycle.
  const std::optional<PayCycle> cycle = due->from == "cycle" ? config.payCycle : std::nullopt;
  return CalendarFile{calendarFileName(due->date, config.season, cycle), calendarFile(due->date, config.season, nowUtc, cycle)};
}

}  // namespace tb::engine
