#include "core/base/money.h"

#include <cmath>

namespace tb {

int64_t floorDiv(int64_t a, int64_t b) {
  int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

i128 floorDiv128(i128 a, i128 b) {
  i128 q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

int64_t roundDiv(int64_t a, int64_t b) { return static_cast<int64_t>(roundDiv128(a, b)); }

i128 roundDiv128(i128 a, i128 b) {
  if (b < 0) {
    a = -a;
    b = -b;
  }
  return floorDiv128(2 * a + b, 2 * b);
}

double jsRound(double x) {
  if (std::isnan(x) || std::isinf(x)) return std::isnan(x) ? 0.0 : x;
  double f = std::floor(x);
  // Compare the fractional part instead of adding 0.5, which can round up
  // numbers just below one half.
  return (x - f >= 0.5) ? f + 1.0 : f;
}

int64_t jsRoundToInt(double x) { return static_cast<int64_t>(jsRound(x)); }

}  // namespace tb
