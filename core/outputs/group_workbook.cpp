/*
 * Writes a group's summary, donor table and donation list as three sheets in that order.
 * buildGroupWorkbook starts an empty workbook for them, while addDonationSheets appends to
 * whatever the given book already holds.
 */
#include "core/outputs/group_workbook.h"

#include "core/outputs/donor_sheets.h"
#include "core/outputs/house_style.h"

namespace tb::outputs {

void addDonationSheets(xlsx::Workbook& book, const import::Group& group,
                       const std::vector<const import::DonationRow*>& rows, const StatementOptions& o) {
  std::string font = o.fontName.empty() ? kFontOther : o.fontName;
  {
    xlsx::Worksheet& s = book.addSheet("정산 요약");
    fillGroupSummary(s, group, o.unitKrw);
    housePage(s, {});
    // Comes after the fill, because finishSheet reaches only cells that already exist.
    finishSheet(s, font);
  }
  {
    xlsx::Worksheet& s = book.addSheet("후원자별 정산");
    // The 1 puts the table's header in the row frozen and repeated in print below.
    fillDonorTable(s, group, 1, o.unitKrw);
    s.frozenRows = 1;
    housePage(s, {.printTitleRow = 1});
    finishSheet(s, font);
  }
  {
    xlsx::Worksheet& s = book.addSheet("후원 상세");
    fillDonationDetail(s, rows, o.unitKrw);
    finishSheet(s, font);
  }
}

xlsx::Workbook buildGroupWorkbook(const import::Group& group, const std::vector<const import::DonationRow*>& rows,
                                  const StatementOptions& o) {
  xlsx::Workbook book = newWorkbook(o.fontName.empty() ? kFontOther : o.fontName);
  addDonationSheets(book, group, rows, o);
  return book;
}

}  // namespace tb::outputs
