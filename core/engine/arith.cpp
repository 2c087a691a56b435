/*
 * Converts units and percentages into whole won, clamping doubles on entry so that the later steps
 * run on integers. Large products are widened to 128 bits before the division that brings them
 * back to won. The withholding entry picked by pay date supplies the rates for the tax cut.
 */
#include "core/engine/arith.h"

#include <array>
#include <cmath>

namespace tb::engine {
namespace {

constexpr std::array<WithholdingEntry, 1> kWithholdingTable{{
    {"0000-01-01", 300, 10, "소득세법 제129조 사업소득 3% · 지방소득세 소득세의 10%"},
}};

}  // namespace

Bp basisPoints(double pct) {
  if (!std::isfinite(pct)) return 0;
  double r = jsRound(pct * 100);
  if (r <= 0) return 0;
  if (r >= kFullBp) return kFullBp;
  return static_cast<Bp>(r);
}

double pctOf(Bp bp) { return static_cast<double>(bp) / 100.0; }

UnitWon UnitWon::of(double unitKrw) {
  if (!std::isfinite(unitKrw) || unitKrw <= 0) return {};
  // Units beyond a trillion won are not a real setting; keep the product in range.
  constexpr double kMaxUnit = 1e12;
  return {static_cast<int64_t>(jsRound(std::min(unitKrw, kMaxUnit) * kSubWon))};
}

int64_t wonFloor(int64_t units, UnitWon u) {
  return static_cast<int64_t>(floorDiv128(static_cast<i128>(units) * u.sub, kSubWon));
}

// An exact half rounds up: n = 5, t = 10 gives 20 ÷ 20 = 1, while n = 4 gives 18 ÷ 20 = 0.
int64_t halfUpQuotient(i128 n, i128 t) {
  if (n <= 0) return 0;
  return static_cast<int64_t>(floorDiv128(2 * n + t, 2 * t));
}

int64_t rateShare(int64_t n, Bp b) {
  if (b <= 0) return 0;
  if (b >= kFullBp) return n;
  // Flooring the remainder's part rounds the share up: 1001 won at 50% is 1001 − 500 = 501.
  return n - static_cast<int64_t>(floorDiv128(static_cast<i128>(n) * (kFullBp - b), kFullBp));
}

int64_t percentOf(int64_t n, Bp b) { return halfUpQuotient(static_cast<i128>(n) * b, kFullBp); }

int64_t vatOf(int64_t n) { return n > 0 ? floorDiv(n + 5, 10) : 0; }

const WithholdingEntry& withholdingEntry(const std::optional<std::string>& payDate) {
  // ISO dates compare as text and the last match wins, so the table must stay in ascending order.
  const WithholdingEntry* chosen = &kWithholdingTable.back();
  if (payDate) {
    for (const auto& e : kWithholdingTable)
      if (e.from <= *payDate) chosen = &e;
  }
  return *chosen;
}

Withholding withholdingOf(int64_t n, const WithholdingEntry& entry) {
  if (n <= 0) return {};
  Withholding w;
  w.incomeTax = static_cast<int64_t>(floorDiv128(static_cast<i128>(n) * entry.incomeBp, 100000)) * 10;
  // Taken from the income tax already cut to ten won: 1,234,567 won gives 37,030, then 3,700.
  w.localTax = floorDiv(w.incomeTax * entry.localPctOfIncome, 1000) * 10;
  return w;
}

}  // namespace tb::engine
