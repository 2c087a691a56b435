// The statement workbook of one group (BJ): payment sheets when a payout row
// exists, then the summary, the donor table and the raw donations.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/import/types.h"
#include "core/xlsx/workbook.h"

namespace tb::outputs {

struct StatementOptions {
  std::string title;
  int64_t unitKrw = 1;
  import::OrderedMap<std::string> roundDates;
  std::string madeOn;  // YYYY-MM-DD
  std::string docNo;
  std::vector<uint8_t> signaturePng;
  std::string fontName;
};

// Adds the three donation sheets of a group to the workbook.
void addDonationSheets(xlsx::Workbook& book, const import::Group& group,
                       const std::vector<const import::DonationRow*>& rows, const StatementOptions& o);

// The workbook of a group without payment sheets (payout off, or no row for this BJ).
xlsx::Workbook buildGroupWorkbook(const import::Group& group, const std::vector<const import::DonationRow*>& rows,
                                  const StatementOptions& o);

}  // namespace tb::outputs
