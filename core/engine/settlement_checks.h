// The checks a settlement raises, one small function each: given the
// figures, the check (type, name, amount, note) or nothing.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "core/engine/settlement.h"

namespace tb::engine::checks {

// emptySourceFee may be null, which selects the note saying that no deduction was made.
std::optional<Check> missingSourceColumn(bool hasFees, int64_t revenueUnits, bool everySourceBlank,
                                         const SourceFeeRule* emptySourceFee, int64_t grossKrw);
Check mcWithoutName(Bp pct, int64_t amount);
Check unregisteredAgency(const std::string& bj, const std::string& agency);
std::optional<Check> rateUnset(const PayoutRow& row);
std::optional<Check> negativePay(const PayoutRow& row);
// wonOfTotal comes from the caller and becomes the amount as it is; the row supplies just the flag
// and the name.
std::optional<Check> unassignedGroup(const PayoutRow& row, int64_t wonOfTotal);
Check excludedPerformer(const std::string& name, int64_t count, int64_t krw);
std::optional<Check> outsideTable(int64_t revenueUnits, int64_t tableUnits, UnitWon u);
std::optional<Check> noAccount(const Recipient& r);
// One account can have several problems. Each becomes its own check carrying the full transfer
// amount, so adding these amounts up would count the transfer repeatedly.
std::vector<Check> accountTrouble(const Recipient& r);
// The caller decides who shares the account; every name in others is listed.
Check sharedAccount(const Recipient& r, const std::vector<std::string>& others);
std::optional<Check> individualWithoutTax(const Recipient& r);
std::optional<Check> agencyFeeWithheld(const Recipient& r);
std::optional<Check> prizeWithheld(const PayoutRow& row);

}  // namespace tb::engine::checks
