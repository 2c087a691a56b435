// An unassigned donation that looks like a bank deposit rather than a
// platform donation: the operator is asked to check it by hand.
#pragma once
#include "core/import/types.h"

namespace tb::import {

// The source says account/deposit/bank and either the nickname is the source
// itself or the amount is not a multiple of 100.
bool looksLikeAccountDeposit(const UnassignedEntry& entry);

}  // namespace tb::import
