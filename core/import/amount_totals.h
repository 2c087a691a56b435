// The amounts of a season's files added up before anything sums them, so a
// file whose totals would leave exact integers is refused, never wrapped.
#pragma once
#include <string>

#include "core/base/money.h"
#include "core/import/file_table.h"

namespace tb::import {

// All amount columns of all files together, signs ignored. 10^14 (100조) ×
// the 1/10000-won scale of exact intermediates is 10^18, so the engine's
// sums (amount, amount with bonus, fees) stay inside int64; no real season
// comes near it, and the interface's doubles are exact far above it.
inline constexpr int64_t kMaxSeasonAmountTotal = 100'000'000'000'000;

// Adds the magnitudes of the table's amount cells (as the default roles
// find them) to total; false once total passes kMaxSeasonAmountTotal.
bool addAmountMagnitudes(const FileTable& table, i128& total);

// "{name}: 금액 합계가 한도(…원)를 넘어요 …"
std::string amountTotalRefusal(const std::string& name);

}  // namespace tb::import
