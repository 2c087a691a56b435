/*
 * Adds up the size of both amount totals of every group, multiplies by the unit price and refuses
 * when that passes the season limit.
 */
#include "core/engine/money_range.h"

#include <cmath>

#include "core/base/money.h"
#include "core/format/korean.h"
#include "core/import/amount_totals.h"

namespace tb::engine {

std::optional<std::string> moneyRangeProblem(const import::FileInterpretation& fi, const PayoutState& state) {
  // Each total fits int64, so the 128-bit sum of their magnitudes is exact.
  i128 units = 0;
  for (const auto& g : fi.result.groups) {
    // Widening comes before the minus sign, since the lowest int64 has no positive counterpart in
    // 64 bits.
    units += g.totalAmount < 0 ? -i128{g.totalAmount} : i128{g.totalAmount};
    units += g.totalAmount2 < 0 ? -i128{g.totalAmount2} : i128{g.totalAmount2};
  }
  // A unit price that is not finite or not above 1 counts as 1.
  const double unit = std::isfinite(state.config.unitKrw) && state.config.unitKrw > 1 ? state.config.unitKrw : 1;
  const double won = static_cast<double>(units) * unit;
  if (won <= static_cast<double>(import::kMaxSeasonAmountTotal)) return std::nullopt;
  return "후원 금액을 원으로 바꾼 합계가 한도(" + format::won(import::kMaxSeasonAmountTotal) +
         ")를 넘어 정산할 수 없어요. 금액 칸과 단위 금액(unitKrw) 설정을 확인해 주세요.";
}

}  // namespace tb::engine
