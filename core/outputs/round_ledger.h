// The round ledger: per round, the groups ranked by accumulated contribution
// with web and account donations, and two round-by-group matrices.
#pragma once
#include <string>
#include <vector>

#include "core/import/types.h"
#include "core/xlsx/workbook.h"

namespace tb::outputs {

struct RoundLedgerOptions {
  std::string title;  // the export title
  int64_t unitKrw = 1;
  std::string contribution = "none";  // "none", "column" or "amount+bonus"
  // round → BJ → rank label
  import::OrderedMap<import::OrderedMap<std::string>> ranks;
  import::OrderedMap<std::string> roundDates;  // round → YYYY-MM-DD
  std::vector<std::string> roundOrder;         // rounds in display order
  std::vector<std::string> accountKeywords = {"계좌", "입금", "무통장", "account", "bank"};
  std::string fontName;
};

xlsx::Workbook buildRoundLedgerWorkbook(const std::vector<import::DonationRow>& rows, const RoundLedgerOptions& o);

}  // namespace tb::outputs
