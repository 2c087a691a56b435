/*
 * Pins the pay calendar from rule to reminder. A pay cycle or a fixed date becomes the next due
 * date, the due date and today's date become a status message with a tone, and the same date or
 * cycle becomes an iCalendar file. Dates are passed as ISO text and today is an argument, so no
 * result depends on the clock.
 */
#include <gtest/gtest.h>

#include "core/engine/calendar_date.h"
#include "core/engine/pay_schedule.h"

using namespace tb::engine;

TEST(PaySchedule, NextDatesFromCycles) {
  struct Case {
    // The fields are unit, weekday and day of month. Weekdays count from Sunday as 0, so 3 is
    // Wednesday, and day -1 means the last day of the month, 29 February in 2024.
    PayCycle cycle;
    const char* today;
    const char* want;
  } cases[] = {
      {{"week", 3, 0}, "2025-01-01", "2025-01-01"},  // a Wednesday: today counts
      {{"week", 2, 0}, "2025-01-01", "2025-01-07"},
      {{"month", 0, -1}, "2024-02-10", "2024-02-29"},
      {{"month", 0, 5}, "2025-03-06", "2025-04-05"},
      {{"month", 0, 5}, "2025-12-06", "2026-01-05"},
      {{"month", 0, 5}, "2025-03-05", "2025-03-05"},
  };
  for (const auto& c : cases) EXPECT_EQ(nextDate(c.cycle, c.today), c.want) << c.today;
  EXPECT_FALSE(readCycle(tb::Json{{"every", "month"}, {"day", 31}}));
  EXPECT_FALSE(readCycle(tb::Json{{"every", "week"}, {"weekday", 7}}));
  EXPECT_TRUE(readCycle(tb::Json{{"every", "week"}, {"weekday", 0}}));
}

TEST(PaySchedule, DueDateFallsBackToTheCycle) {
  SettlementConfig c;
  // An impossible date counts as unset, so the cycle decides: on 11 February the 10th has passed,
  // which gives 10 March. Once payDate is real, it wins over the cycle.
  c.payDate = "2025-02-30";  // not a real date
  c.payCycle = PayCycle{"month", 0, 10};
  auto due = dueDate(c, "2025-02-11");
  ASSERT_TRUE(due);
  EXPECT_EQ(due->date, "2025-03-10");
  EXPECT_EQ(due->from, "cycle");
  c.payDate = "2025-02-28";
  EXPECT_EQ(dueDate(c, "2025-02-11")->from, "date");
  EXPECT_FALSE(validDate("2023-02-29"));
  EXPECT_TRUE(validDate("2000-02-29"));
  EXPECT_FALSE(validDate("1900-02-29"));
}

TEST(PaySchedule, StatusGrowsUrgent) {
  struct Case {
    const char* today;
    bool finalized;
    int64_t amount;
    const char* text;
    const char* tone;
    bool due;
  } cases[] = {
      {"2025-03-07", false, 0, "정산 예정일까지 3일 남았어요", "", false},
      {"2025-03-08", false, 0, "정산 예정일까지 2일 남았어요. 아직 확정 전이에요", "warn", true},
      {"2025-03-10", false, 1500000, "오늘 1,500,000원을 보낼 예정이에요. 아직 확정 전이에요", "danger", true},
      {"2025-03-12", false, 0, "정산 예정일이 2일 지났는데 아직 확정 전이에요", "danger", true},
      {"2025-03-09", true, 5000, "1일 뒤 5,000원을 보낼 예정이에요. 확정해 둬서 이체 목록 그대로 보내면 돼요", "", false},
      {"2025-03-10", true, 0, "오늘이 정산 예정일이에요. 확정한 이체 목록을 보내 주세요", "warn", false},
  };
  for (const auto& c : cases) {
    // Before finalizing, the reminder is due from two days ahead and turns to danger on the day
    // itself. After finalizing it is not due, and an amount of 0 leaves the sum out of the text.
    auto s = payStatus({"2025-03-10", "date"}, c.today, c.finalized, c.amount);
    EXPECT_EQ(s.text, c.text) << c.today;
    EXPECT_EQ(s.tone, c.tone) << c.today;
    EXPECT_EQ(s.due, c.due) << c.today;
  }
  EXPECT_EQ(dateLabel("2025-03-10"), "3월 10일 (월)");
  EXPECT_EQ(cycleLabel({"week", 5, 0}), "매주 금요일");
  EXPECT_EQ(cycleLabel({"month", 0, -1}), "매월 말일");
}

TEST(PaySchedule, CalendarFile) {
  std::string ics = calendarFile("2025-03-10", " 봄, 시즌 ", "20250301T120000Z", std::nullopt);
  EXPECT_NE(ics.find("SUMMARY:봄\\, 시즌 정산 이체\r\n"), std::string::npos);
  EXPECT_NE(ics.find("UID:20250310-EBB4842C20EC8B9CECA68C@tallybird\r\n"), std::string::npos);
  // An all-day event's end date is exclusive, so one day on the 10th ends on the 11th.
  EXPECT_NE(ics.find("DTEND;VALUE=DATE:20250311\r\n"), std::string::npos);
  // One day and 15 hours before midnight of the 10th is 09:00 on the 8th, which matches the "2일 전"
  // wording.
  EXPECT_NE(ics.find("TRIGGER:-P1DT15H\r\nDESCRIPTION:봄\\, 시즌 정산 이체 2일 전이에요\r\n"), std::string::npos);
  EXPECT_EQ(ics.substr(ics.size() - 15), "END:VCALENDAR\r\n");
  EXPECT_EQ(ics.find("RRULE"), std::string::npos);
  std::string weekly = calendarFile("2025-03-14", "", "20250301T120000Z", PayCycle{"week", 5, 0});
  EXPECT_NE(weekly.find("RRULE:FREQ=WEEKLY;BYDAY=FR\r\n"), std::string::npos);
  // A repeating event takes its UID from the rule, not from the date or season.
  EXPECT_NE(weekly.find("UID:FREQWEEKLYBYDAYFR@tallybird"), std::string::npos);
  EXPECT_NE(weekly.find("SUMMARY:매주 금요일 정산 이체"), std::string::npos);
  // Characters that file names can't hold become underscores, and a blank season falls back to
  // "정산".
  EXPECT_EQ(calendarFileName("2025-03-10", "봄/여름:1", std::nullopt), "봄_여름_1_정산예정일_2025-03-10.ics");
  EXPECT_EQ(calendarFileName("2025-03-10", " ", std::nullopt), "정산_정산예정일_2025-03-10.ics");
  EXPECT_EQ(calendarFileName("2025-03-10", "x", PayCycle{"month", 0, -1}), "정산주기_매월말일.ics");
}
