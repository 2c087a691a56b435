// Donation sheets of a group: the summary, the donor table (also used by the
// manager report's group sheets) and the raw donations.
#pragma once
#include <string>
#include <vector>

#include "core/import/types.h"
#include "core/xlsx/workbook.h"

namespace tb::outputs {

// "후원 금액" when a unit is one won, else "후원하트".
std::string unitLabel(int64_t unitKrw);
// The name followed by "  ★ 대표" or "  (미지정)".
std::string groupDisplayName(const import::Group& g);
// GOLD, GRAY or BRAND by group kind.
const char* groupTabColor(const import::Group& g);

// "정산 요약" sheet contents.
void fillGroupSummary(xlsx::Worksheet& s, const import::Group& g, int64_t unitKrw);
// The donor table with its header at headerRow; returns the row of its total.
int fillDonorTable(xlsx::Worksheet& s, const import::Group& g, int headerRow, int64_t unitKrw);
// "후원 상세" sheet contents from the group's donation rows.
void fillDonationDetail(xlsx::Worksheet& s, const std::vector<const import::DonationRow*>& rows, int64_t unitKrw);

}  // namespace tb::outputs
