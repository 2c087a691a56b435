// Exact money arithmetic: whole won in int64, floor division and the one
// rounding rule of the system (JavaScript's Math.round: halves go up).
#pragma once
#include <cstdint>

namespace tb {

using i128 = __int128;

// ⌊a / b⌋ for any signs (C++ '/' truncates toward zero). b must not be 0.
int64_t floorDiv(int64_t a, int64_t b);
i128 floorDiv128(i128 a, i128 b);

// Math.round(a / b) computed exactly: ⌊a / b + 1/2⌋ = ⌊(2a + b) / 2b⌋ for b > 0.
int64_t roundDiv(int64_t a, int64_t b);
i128 roundDiv128(i128 a, i128 b);

// Math.round of a double: ⌊x + 0.5⌋ with JavaScript's edge cases
// (−2.5 → −2, 0.49999999999999994 → 0). NaN gives 0 here; callers that
// must keep NaN check first.
double jsRound(double x);
int64_t jsRoundToInt(double x);

}  // namespace tb
