/*
 * Pins integer division and number-text helpers to exact results, mostly at the edges where plain
 * C++ arithmetic or formatting would differ from JavaScript. Each table row is an independent
 * case.
 */
#include <gtest/gtest.h>

#include <limits>

#include "core/base/jsnumber.h"
#include "core/base/money.h"

// C++ truncates -7 / 2 to -3, while the floor is -4. Rounding sends ties upward whatever the sign:
// 3.5 gives 4, but -3.5 gives -3.
TEST(Money, FloorAndRoundDivision) {
  struct Case {
    int64_t a, b, floor, round;
  } cases[] = {
      {7, 2, 3, 4},    {-7, 2, -4, -3}, {7, -2, -4, -3}, {-7, -2, 3, 4}, {5, 10, 0, 1},
      {-5, 10, -1, 0}, {0, 3, 0, 0},    {-1, 3, -1, 0},  {-2, 3, -1, -1}, {10, 5, 2, 2},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(tb::floorDiv(c.a, c.b), c.floor) << c.a << "/" << c.b;
    EXPECT_EQ(tb::roundDiv(c.a, c.b), c.round) << c.a << "/" << c.b;
  }
}

TEST(Money, JsRoundFollowsMathRound) {
  // Adding 0.5 to 0.49999999999999994 and flooring would give 1. EXPECT_EQ treats -0.0 and 0 as
  // equal, so the sign of zero goes unchecked.
  struct Case {
    double x, want;
  } cases[] = {{2.5, 3}, {-2.5, -2}, {0.49999999999999994, 0}, {-0.5, -0.0}, {1.4999, 1}, {-1.5, -1}, {1e16 + 1, 1e16 + 1}};
  for (const auto& c : cases) EXPECT_EQ(tb::jsRound(c.x), c.want) << c.x;
}

TEST(JsNumber, StringFormsMatchJavaScript) {
  struct Case {
    double x;
    const char* want;
  } cases[] = {
      {0, "0"},           {-0.0, "0"},      {12.345679, "12.345679"}, {0.1 + 0.2, "0.30000000000000004"},
      {1e21, "1e+21"},    {1e20, "100000000000000000000"},  {1.5e-7, "1.5e-7"},
      {0.000001, "0.000001"}, {123456789012, "123456789012"}, {-42.5, "-42.5"}, {100, "100"},
  };
  for (const auto& c : cases) EXPECT_EQ(tb::jsNumberString(c.x), c.want);
}

TEST(JsNumber, ParsingLikeNumber) {
  EXPECT_EQ(tb::jsParseNumber(" 12.5 "), 12.5);
  EXPECT_EQ(tb::jsParseNumber(""), 0.0);
  EXPECT_EQ(tb::jsParseNumber("1e3"), 1000.0);
  EXPECT_EQ(tb::jsParseNumber("-.5"), -0.5);
  EXPECT_FALSE(tb::jsParseNumber("12a").has_value());
  EXPECT_FALSE(tb::jsParseNumber("inf").has_value());
  // JavaScript's Number reads this as 16; here hexadecimal is refused.
  EXPECT_FALSE(tb::jsParseNumber("0x10").has_value());
  EXPECT_FALSE(tb::jsParseNumber(".").has_value());
}
