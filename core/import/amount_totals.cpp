/*
 * Sums amount magnitudes into a total the caller owns and carries from table to table, stopping at
 * the first row that takes it past the limit; a separate function words the refusal.
 */
#include "core/import/amount_totals.h"

#include "core/format/korean.h"
#include "core/import/amount.h"
#include "core/import/roles.h"

namespace tb::import {

bool addAmountMagnitudes(const FileTable& table, i128& total) {
  const RoleMapping mapping = detectRoles(table.headers);
  std::vector<size_t> columns;
  for (size_t i = 0; i < table.headers.size(); ++i) {
    const Role* role = mapping.find(table.headers[i]);
    if (role && (*role == Role::amount || *role == Role::amount2)) columns.push_back(i);
  }
  for (size_t r = 0; r < table.rows.size(); ++r) {
    const auto row = table.rows[r];
    for (size_t c : columns) {
      // Each cell is within ±10^15, so the 128-bit total cannot wrap first.
      const auto amount = readAmount(text::cellAt(row, c));
      // Signs are dropped so that opposite amounts cannot cancel: 500 and -500 add 1000.
      // Unreadable cells add nothing.
      if (amount) total += *amount < 0 ? -static_cast<i128>(*amount) : static_cast<i128>(*amount);
    }
    // Magnitudes never lower the total, so stopping early is final. A total equal to the limit
    // still passes.
    if (total > kMaxSeasonAmountTotal) return false;
  }
  return true;
}

std::string amountTotalRefusal(const std::string& name) {
  return name + ": 금액을 모두 더하면 한도(" + format::won(kMaxSeasonAmountTotal) +
         ")를 넘어요. 금액 칸에 잘못 들어간 값이 없는지 확인해 주세요.";
}

}  // namespace tb::import
