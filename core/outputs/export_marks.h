// Payment marks for the export, read from the stored payout state: holds and
// paid marks of the settlement period, and accounts changed since the last
// marked payment over every period.
#pragma once
#include <string>
#include <vector>

#include "core/engine/payout_state.h"
#include "core/engine/settlement.h"
#include "core/outputs/payment_marks.h"

namespace tb::outputs {

// A recipient's paid mark in one period's marks: the mark under its recipient
// key, or an older mark under the bare name, which belongs to the agency of
// that name when its amount is the agency's transfer and not the person's,
// else to the person (to both when both amounts equal it).
const engine::PaidMark* paidMarkOf(const engine::OrderedMap<engine::PaidMark>& marks,
                                   const engine::SettlementResult& result, const engine::Recipient& recipient);

enum class PaidStatus { none, returned, done, changed };
PaidStatus paidStatusOf(const engine::PaidMark* mark, const engine::Recipient& recipient);

// Holds and already-paid notes of the period, account changes of all periods.
PaymentMarks paymentMarksOf(const engine::PayoutState& state, const engine::SettlementResult& result,
                            const std::string& period);

// Recipient keys of the positive transfers that came back in the period.
std::vector<std::string> returnedKeys(const engine::PayoutState& state, const engine::SettlementResult& result,
                                      const std::string& period);

// The unit won the workbooks use: the platform's when one is chosen, else the
// file's own, else 100 when the amount column's header names hearts or balloons, else 1.
int64_t workbookUnitKrw(const engine::PayoutState& state, const import::FileInterpretation& fi);

}  // namespace tb::outputs
