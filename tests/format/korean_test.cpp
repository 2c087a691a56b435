/*
 * Pins the Korean display text for money, counts, dates, deadlines and particles to exact strings.
 * Each test fills a local table by calling the formatters, then loops over it with EXPECT, so one
 * wrong string does not hide the rest. No state passes between the tests.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/format/korean.h"

using namespace tb::format;

// The two minus signs differ on purpose: won gives U+2212, roundedWon an ASCII hyphen. Halves
// round upwards, so 1234.5 becomes 1,235 and -1234.5 becomes -1,234.
TEST(Format, MoneyAndCounts) {
  struct Case {
    std::string got, want;
  } cases[] = {
      {won(0), "0원"},
      {won(-1234), "−1,234원"},
      {won(1234567), "1,234,567원"},
      {signedWon(0), "0원"},
      {signedWon(5000), "+5,000원"},
      {signedWon(-5000), "−5,000원"},
      {roundedWon(-1234.5), "-1,234원"},
      {roundedWon(1234.5), "1,235원"},
      {roundedWon(std::nan("")), "0원"},
      {roundedNumber(999999.5), "1,000,000"},
      {shortWon(-150000), "−15만"},
      {shortWon(9999), "9,999원"},
      {shortWon(100000000), "1억"},
      {shortWon(123456789), "1.2억"},
      {shortWon(56789), "6만"},
      {count(1234567), "1,234,567"},
      {count(1.23456), "1.235"},
      {count(0.0625), "0.063"},
      {count(-0.0001), "0"},
      {count(-2.5), "-2.5"},
      {percent(3.3), "3.3%"},
      {percent(66.666), "66.67%"},
      {percent(3.333), "3.33%"},
      {percent(10), "10%"},
      {unitWord(1), "원"},
      {unitWord(100), "개"},
      {amountLabel(1), "후원 금액"},
      {amountLabel(), "후원하트"},
      {taxNote(1000, 330), "부가세 1,000원 포함"},
      {taxNote(0, 330), "원천징수 330원 뺌"},
      {taxNote(0, 0), ""},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

// Dates are rearranged without a calendar check, so 2025-13-40 gives 13/40; text of another shape
// comes back unchanged.
TEST(Format, DatesAndDeadlines) {
  struct Case {
    std::string got, want;
  } cases[] = {
      {shortDate("2025-03-07"), "3/7"},
      {shortDate("2025-13-40"), "13/40"},
      {shortDate("3월"), "3월"},
      {koreanDate("2025-03-07"), "3월 7일"},
      {koreanDate("2025-3-7"), "2025-3-7"},
      {deadlineLabel(3), "D-3"},
      {deadlineLabel(0), "D-DAY"},
      {deadlineLabel(-1), "1일 지남"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

// The last syllable decides after outer spaces are ignored. A final ㄹ counts as a vowel for 으로/로
// alone, hence 서울 takes 로 but 부산 으로. Endings that are not Hangul give the combined form.
TEST(Format, Particles) {
  struct Case {
    std::string word, pair, want;
  } cases[] = {
      {"홍길동", "을/를", "을"}, {"하나", "을/를", "를"},     {"서울", "으로/로", "로"},
      {"부산", "으로/로", "으로"}, {"3.3%", "을/를", "을(를)"}, {"", "을/를", "을(를)"},
      {"abc ", "과/와", "과(와)"}, {"엔터", "과/와", "와"},     {"물건", "과/와", "과"},
      {"BJ", "으로/로", "(으)로"}, {" 길 ", "으로/로", "로"},
  };
  for (const auto& c : cases) EXPECT_EQ(particle(c.word, c.pair), c.want) << c.word << " " << c.pair;
  EXPECT_EQ(placeWord(true), "이 PC");
  EXPECT_EQ(placeWord(false), "이 브라우저");
}
