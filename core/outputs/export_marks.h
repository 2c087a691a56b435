// Payment marks for the export, read from the stored payout state: holds and
// already-paid marks of the latest period, and accounts changed since the
// last marked payment.
#pragma once
#include "core/engine/payout_state.h"
#include "core/engine/settlement.h"
#include "core/outputs/payment_marks.h"

namespace tb::outputs {

PaymentMarks paymentMarksOf(const engine::PayoutState& state, const engine::SettlementResult& result);

// The unit won the workbooks use: the platform's when one is chosen, else the
// file's own, else 100 when the amount column's header names hearts or balloons, else 1.
int64_t workbookUnitKrw(const engine::PayoutState& state, const import::FileInterpretation& fi);

}  // namespace tb::outputs
