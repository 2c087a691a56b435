// Overview amounts in each view unit and the baseline delta texts.
#include <gtest/gtest.h>

#include "core/overview/view_unit.h"

namespace {

TEST(ViewUnit, AmountsInEachUnit) {
  using tb::overview::ViewUnit;
  struct Case {
    const char* view;
    int64_t unitKrw, revenue, krw;
    const char* text;
  };
  const Case cases[] = {
      {"won", 100, 1000, -1234, "\xE2\x88\x92" "1,234원"},
      {"unit", 100, 1000, 15050, "151개분"},
      {"unit", 100, 1000, -150, "\xE2\x88\x92" "2개분"},
      {"unit", 100, 1000, -49, "0개분"},  // no sign on a zero
      {"pct", 100, 3, 1, "33.3%"},
      {"pct", 100, 0, 5, "\xE2\x80\x93"},  // nothing to divide by
      {"pct", 100, 8, -1, "-12.5%"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    ViewUnit vu{c.view, c.unitKrw, c.revenue};
    EXPECT_EQ(vu.money(c.krw), c.text);
  }
  EXPECT_EQ(tb::overview::effectiveView("unit", 1), "won");
  EXPECT_EQ(tb::overview::effectiveView("unit", 100), "unit");
  EXPECT_EQ(tb::overview::effectiveView("anything", 100), "won");
  EXPECT_EQ(tb::overview::deltaText(0), "기준 대비 변동 없음");
  EXPECT_EQ(tb::overview::deltaText(1200, ""), "+1,200원");
}

}  // namespace
