/*
 * Turns won amounts into the text of the chosen view. effectiveView settles the view first, and
 * only lets "unit" through when a unit is worth more than one won, so money has a usable divisor.
 */
#include "core/overview/view_unit.h"

#include "core/base/jsnumber.h"
#include "core/base/money.h"
#include "core/format/korean.h"

namespace tb::overview {

std::string effectiveView(std::string_view requested, int64_t unitKrw) {
  if (requested == "pct") return "pct";
  if (requested == "unit" && unitKrw > 1) return "unit";
  return "won";
}

std::string ViewUnit::share(int64_t v, int64_t base) {
  if (base == 0) return std::string(kNoShare);
  // The base's sign is moved out so the divisor is positive: 50 of -200 is 250 tenths, negated to
  // -25%.
  const i128 tenths = roundDiv128(i128(v) * 1000, base < 0 ? -i128(base) : i128(base)) * (base < 0 ? -1 : 1);
  return jsNumberString(double(tenths) / 10) + "%";
}

std::string ViewUnit::money(int64_t krw) const {
  if (view == "pct") return share(krw, revenueKrw);
  if (view == "unit") {
    // Rounds the magnitude and then restores the sign, unless the result is zero: -40 won at 100
    // per unit reads 0, with no minus.
    const int64_t n = roundDiv(krw < 0 ? -krw : krw, unitKrw);
    return (krw < 0 && n != 0 ? std::string(format::kMinus) : std::string()) + format::count(double(n)) + "개분";
  }
  return format::won(krw);
}

std::string ViewUnit::units(int64_t n, int64_t krw) const {
  if (view == "unit") return format::count(double(n)) + "개";
  return money(krw);
}

std::string deltaText(int64_t krw, std::string_view prefix) {
  return std::string(prefix) + (krw == 0 ? std::string("변동 없음") : format::signedWon(krw));
}

}  // namespace tb::overview
