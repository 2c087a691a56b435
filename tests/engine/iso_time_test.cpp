// ISO times as the page writes them, with offsets, and texts that are none.
#include <gtest/gtest.h>

#include "core/engine/iso_time.h"

namespace {

// Pins isoTimeMs, which turns an ISO text into milliseconds since 1970 UTC, or an empty optional
// when the text breaks the form. Both tests are tables: accepted texts carry their exact number,
// and refused ones lack a zone, name an impossible day or hour, or go on after the end.
TEST(IsoTime, ReadsTheFormsAndRefusesTheRest) {
  struct Case {
    const char* text;
    std::optional<int64_t> ms;
  };
  const Case cases[] = {
      {"1970-01-01T00:00:00.000Z", 0},
      {"2025-04-01T03:00:00.000Z", 1743476400000},
      {"2025-04-01T12:00:00+09:00", 1743476400000},
      {"2025-04-01T03:00Z", 1743476400000},
      {"2025-04-01T03:00:00.5Z", 1743476400500},
      {"2025-04-01T03:00:00.123456Z", 1743476400123},
      {"1969-12-31T23:59:59.000Z", -1000},
      {"2024-02-29T00:00:00Z", 1709164800000},
      {"2025-02-29T00:00:00Z", std::nullopt},
      {"2025-04-01T24:00:00Z", std::nullopt},
      {"2025-04-01T03:00:00", std::nullopt},
      {"2025-04-01 03:00:00Z", std::nullopt},
      {"2025-04-01T03:00:00.Z", std::nullopt},
      {"2025-04-01T03:00:00Zjunk", std::nullopt},
      {"", std::nullopt},
  };
  // Comparing whole optionals checks the value and the refusal in one line.
  for (const auto& c : cases) EXPECT_EQ(tb::engine::isoTimeMs(c.text), c.ms) << c.text;
}

TEST(IsoTime, ReadsZonesAndRefusesOtherText) {
  using tb::engine::isoTimeMs;
  EXPECT_EQ(isoTimeMs("1970-01-01T00:00:00Z"), 0);
  EXPECT_EQ(isoTimeMs("1970-01-01T09:00+09:00"), 0);
  EXPECT_EQ(isoTimeMs("1970-01-01T00:00:01.5Z"), 1500);
  // A fraction counts forward even before 1970: 23:59:59 is -1000, and 999 ms more gives -1.
  EXPECT_EQ(isoTimeMs("1969-12-31T23:59:59.999Z"), -1);
  for (const char* bad : {"", "2027-01-03", "2027-01-03T00:00", "2027-02-30T00:00Z", "2027-01-03T24:00Z", "2027-01-03T00:00Zx"})
    EXPECT_FALSE(isoTimeMs(bad).has_value()) << bad;
}

}  // namespace
