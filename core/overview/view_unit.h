// Amounts of the results overview in the operator's view unit: won, the
// platform's units (hearts, balloons) or a share in percent, and the
// baseline delta texts.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace tb::overview {

inline constexpr std::string_view kNoShare = "\xE2\x80\x93";  // – for a share of nothing

// `unit` only while a unit is worth more than one won; anything else is won.
std::string effectiveView(std::string_view requested, int64_t unitKrw);

struct ViewUnit {
  std::string view = "won";  // "won", "unit" or "pct"
  int64_t unitKrw = 1;
  int64_t revenueKrw = 0;  // what `pct` divides by

  // Money: won, "{n}개분" or a share of the revenue.
  std::string money(int64_t krw) const;
  // A count of units (revenue): exact units with "개" in `unit`, else as money.
  std::string units(int64_t units, int64_t krw) const;
  // v of base with one decimal and "%", "–" when base is 0.
  static std::string share(int64_t v, int64_t base);
  bool isWon() const { return view == "won"; }
};

// "{prefix}+1,000원", "{prefix}−1,000원" or "{prefix}변동 없음".
std::string deltaText(int64_t krw, std::string_view prefix = "기준 대비 ");

}  // namespace tb::overview
