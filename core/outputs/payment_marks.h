// What the transfer list knows about each recipient beyond the settlement:
// holds, already-paid marks and accounts changed since the last payment,
// keyed by recipient key ("엔터 · {name}" or the bare name).
#pragma once
#include <string>

#include "core/import/types.h"

namespace tb::outputs {

struct HoldNote {
  std::string reason;
  std::string on;
};

struct AlreadyPaid {
  std::string on;
  int64_t was = 0;  // the amount marked
  bool changed = false;
};

struct AccountChange {
  std::string was;
  std::string on;
  bool returned = false;
};

struct PaymentMarks {
  import::OrderedMap<HoldNote> holds;
  import::OrderedMap<AlreadyPaid> alreadyPaid;
  import::OrderedMap<AccountChange> accountChanges;
};

}  // namespace tb::outputs
