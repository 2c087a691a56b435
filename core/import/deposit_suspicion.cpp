/*
 * Requires a deposit word in the source, then a second sign: 10,050 leaves 50 and passes, 10,000
 * needs the matching nick.
 */
#include "core/import/deposit_suspicion.h"

#include "core/text/pattern.h"

namespace tb::import {

bool looksLikeAccountDeposit(const UnassignedEntry& entry) {
  static const text::Pattern kDeposit("계좌|입금|account|bank", "i");
  if (!kDeposit.test(entry.source)) return false;
  return entry.nick == entry.source || entry.amount % 100 != 0;
}

}  // namespace tb::import
