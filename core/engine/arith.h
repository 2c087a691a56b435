// The settlement's arithmetic primitives: unit won, won floor, basis points,
// the half-up quotient, rate shares, VAT and withholding. Every rounding
// point of the engine goes through these, in exact integers.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/base/money.h"

namespace tb::engine {

// A percentage held exactly as hundredths of a percent (0–10000).
using Bp = int64_t;
inline constexpr Bp kFullBp = 10000;
// Fixed-point scale of exact intermediates: 1/10000 won.
inline constexpr int64_t kSubWon = 10000;

// round(p × 100) clamped to 0–10000, as percentages are read.
Bp basisPoints(double pct);
// The percentage a basis-point value stands for, as a JSON-ready number.
double pctOf(Bp bp);

// Unit won held in 1/10000 won: a finite unit above 0, else 0.
struct UnitWon {
  int64_t sub = 0;  // won per unit × 10000
  static UnitWon of(double unitKrw);
  bool isOne() const { return sub == kSubWon; }
};

// ⌊units × u⌋: the won of a number of units.
int64_t wonFloor(int64_t units, UnitWon u);

// q(n, t): 0 for n ≤ 0, else ⌊(2n + t) ÷ 2t⌋.
int64_t halfUpQuotient(i128 n, i128 t);

// The rate share of n won at b, rounded up to the won.
int64_t rateShare(int64_t n, Bp b);
// q(n × b, 10000): percent of n won, half up; 0 for n ≤ 0.
int64_t percentOf(int64_t n, Bp b);
// 10% VAT, half up; 0 for n ≤ 0.
int64_t vatOf(int64_t n);

struct WithholdingEntry {
  std::string_view from;
  int64_t incomeBp;
  int64_t localPctOfIncome;
  std::string_view basis;
};
// The entry in force on the pay date (the latest one without a valid date).
const WithholdingEntry& withholdingEntry(const std::optional<std::string>& payDate);

struct Withholding {
  int64_t incomeTax = 0;
  int64_t localTax = 0;
  int64_t total() const { return incomeTax + localTax; }
};
// Income and local tax of n, each cut to the ten won; nothing for n ≤ 0.
Withholding withholdingOf(int64_t n, const WithholdingEntry& entry);

}  // namespace tb::engine
