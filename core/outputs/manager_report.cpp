/*
 * Builds a workbook with an overview of all groups, one donor sheet per group and a last sheet
 * listing the issues. The group sheet names are settled before anything is written, because the
 * overview links to sheets that are created only afterwards. The names, the overview rows and the
 * group sheets all follow the order of result.groups, so one index connects them. Each sheet is
 * filled and styled on its own, and finishSheet runs over all of them at the end.
 */
#include "core/outputs/manager_report.h"

#include <array>
#include <unordered_map>

#include "core/outputs/donor_sheets.h"
#include "core/outputs/house_style.h"
#include "core/xlsx/workbook_parts.h"

namespace tb::outputs {
namespace {

// Below the default of 90, so the estimate breaks lines sooner and gives longer notes on the
// overview taller rows.
constexpr int kOverviewNoteChars = 70;

// The returned pointer also serves as a map key in the issue sheet, compared by address and not by
// text. Keep returning the shared constants; a freshly built string would not be found again.
const char* issueFill(const std::string& type) {
  if (type == "음수보정") return color::kIssueNeg;
  if (type == "미지정") return color::kIssueUnassigned;
  if (type == "중복추정") return color::kIssueDup;
  if (type == "수정행") return color::kIssueFix;
  return color::kWhite;
}

}  // namespace

xlsx::Workbook buildManagerWorkbook(const import::GroupResult& result, const ManagerReportOptions& o) {
  std::string font = o.fontName.empty() ? kFontOther : o.fontName;
  xlsx::Workbook book = newWorkbook(font);
  book.addSheet("개요");
  // Group sheet names first, so the overview can link to them.
  xlsx::UsedSheetNames used = {"개요", "확인 필요"};
  // names[i] belongs to result.groups[i]. The two fixed sheet names are already in used, so a
  // group called "개요" gets a numbered name instead of clashing.
  std::vector<std::string> names;
  for (const auto& g : result.groups) {
    names.push_back(groupSheetName(g.name, used));
    used.add(names.back());
  }

  {
    xlsx::Worksheet& s = book.sheets[0];
    const double widths[] = {6, 22, 15, 14, 8, 10, 9};
    for (int c = 1; c <= 7; ++c) s.setColumnWidth(c, widths[c - 1]);
    titleBlock(s, 7, o.title + " 담당자 보고", "후원 정산 보고서", o.title);
    s.setRowHeight(4, 8);
    const char* headers[] = {"순위", "그룹(BJ)", "", "총 기여도", "건수", "고유후원자", "비중"};
    // The empty third header is a placeholder; its text depends on the unit and is put together
    // here.
    for (int c = 1; c <= 7; ++c) s.setText(5, c, c == 3 ? "총 " + unitLabel(o.unitKrw) : headers[c - 1]);
    styleHeaderRow(s, 5, 1, 7);
    // A grand total of 0 is replaced by 1, so the shares below do not divide by zero.
    double grand = result.totals.totalAmount == 0 ? 1 : double(result.totals.totalAmount);
    int row = 6;
    for (size_t i = 0; i < result.groups.size(); ++i, ++row) {
      const auto& g = result.groups[i];
      s.restyle(s.setNumber(row, 1, double(i + 1)), [&](xlsx::Style& st) { st.alignment.horizontal = "center"; });
      auto& link = s.setText(row, 2, groupDisplayName(g));
      s.restyle(link, [&](xlsx::Style& st) {
        st.alignment.horizontal = "left";
        st.font.underline = true;
      });
      // The target is the sheet name from names, not the displayed group name, since the two
      // differ when a name was cut or numbered. Quoting keeps names with spaces valid in the
      // reference.
      s.links.push_back({row, 2, xlsx::quotedSheetName(names[i]) + "!A1"});
      moneyCell(s, row, 3, double(g.totalAmount), numfmt::kCount);
      moneyCell(s, row, 4, double(g.totalAmount2), numfmt::kCount);
      moneyCell(s, row, 5, double(g.count), numfmt::kCount);
      moneyCell(s, row, 6, double(g.uniqueSubjects), numfmt::kCount);
      // Stored as a fraction that the format shows as a percentage: 250 of 1000 is 0.25 and reads
      // 25.0%.
      moneyCell(s, row, 7, double(g.totalAmount) / grand, numfmt::kShare);
      styleDataRow(s, row, 1, 7);
    }
    // After the loop row is the first free one, so with no groups the total stands directly below
    // the header, in row 6.
    s.restyle(s.setText(row, 1, "총 합계"), [&](xlsx::Style& st) { st.alignment.horizontal = "center"; });
    s.merge(row, 1, row, 2);
    moneyCell(s, row, 3, double(result.totals.totalAmount), numfmt::kCount);
    moneyCell(s, row, 4, double(result.totals.totalAmount2), numfmt::kCount);
    moneyCell(s, row, 5, double(result.totals.count), numfmt::kCount);
    // Taken from result.totals and not added up from the rows above.
    moneyCell(s, row, 6, double(result.totals.uniqueSubjects), numfmt::kCount);
    moneyCell(s, row, 7, 1, numfmt::kShare);
    styleTotalRow(s, row, 1, 7);
    // Drawn after the header and total styles, which would otherwise overwrite its edges. The
    // double line above the total is an inner border and stays.
    outline(s, 5, 1, row, 7);
    notesBlock(s, row + 2, 7,
               {"확인 필요 " + std::to_string(result.issues.size()) + "건. 「확인 필요」 시트에 있어요.",
                "기여도는 순위용 숫자예요. 지급 금액과는 상관없어요. 그룹 이름을 누르면 그 그룹 시트로 가요."},
               kOverviewNoteChars);
    s.frozenRows = 5;
    housePage(s, {.printTitleRow = 5});
  }

  for (size_t i = 0; i < result.groups.size(); ++i) {
    const auto& g = result.groups[i];
    // Named already (above); the workbook's pools shared, as addSheet shares them.
    book.sheets.emplace_back();
    xlsx::Worksheet& s = book.sheets.back();
    s.name = names[i];
    // The pools must be in place before the first cell is written, because style ids only have
    // meaning within the pool that issued them.
    s.styles = book.styles;
    s.texts = book.texts;
    s.tabColor = groupTabColor(g);
    std::string sub = groupDisplayName(g) + " · 후원 " + std::to_string(g.count) + "건 · 후원자 " +
                      std::to_string(g.uniqueSubjects) + "명";
    // Names the first entry of donors as the top donor, so the list has to arrive in rank order.
    // The id stands in for an empty nick.
    if (!g.donors.empty()) sub += " · 1위 " + (g.donors[0].nick.empty() ? g.donors[0].id : g.donors[0].nick);
    int cols = 7;
    // The table starts at row 5 to leave rows 1 to 3 for the title block and row 4 as a gap. It is
    // filled before the title because its column widths decide how far the title is merged.
    fillDonorTable(s, g, 5, o.unitKrw);
    // Widens the title to the rightmost column that was given a width: with one set on column 9,
    // cols becomes 9. It never falls below 7.
    for (const auto& [c, w] : s.columnWidths) cols = std::max(cols, c);
    titleBlock(s, cols, groupDisplayName(g) + " 후원 정산", "후원자별 정산표", sub);
    s.setRowHeight(4, 8);
    s.frozenRows = 5;
    housePage(s, {.printTitleRow = 5});
  }

  {
    book.sheets.emplace_back();
    xlsx::Worksheet& s = book.sheets.back();
    s.name = "확인 필요";
    const double widths[] = {12, 16, 22, 14, 9, 40};
    const std::string headers[] = {"유형", "그룹", "후원자", unitLabel(o.unitKrw), "원본행", "메모"};
    for (int c = 1; c <= 6; ++c) {
      s.setColumnWidth(c, widths[c - 1]);
      s.setText(1, c, headers[c - 1]);
    }
    styleHeaderRow(s, 1, 1, 6);
    int row = 2;
    // Rows of one fill look alike: the first one is styled edit by edit, the rest take its style ids.
    std::unordered_map<const char*, std::array<uint32_t, 6>> rowStyles;
    for (const auto& issue : result.issues) {
      const char* fill = issueFill(issue.type);
      auto known = rowStyles.find(fill);
      if (known != rowStyles.end()) {
        // The stored ids already hold alignment, number format, grid and fill, so these rows skip
        // all styling. This works only while a row's look depends on nothing but its fill; a style
        // that varied with the amount, say, would need its own key.
        const auto& ids = known->second;
        s.setText(row, 1, issue.type, ids[0]);
        s.setText(row, 2, issue.group, ids[1]);
        s.setText(row, 3, issue.subject, ids[2]);
        s.setNumber(row, 4, double(issue.amount), ids[3]);
        s.setNumber(row, 5, double(issue.rowIndex), ids[4]);
        s.setText(row, 6, issue.note, ids[5]);
        ++row;
        continue;
      }
      s.restyle(s.setText(row, 1, issue.type), [&](xlsx::Style& st) { st.alignment.horizontal = "center"; });
      s.setText(row, 2, issue.group);
      s.setText(row, 3, issue.subject);
      moneyCell(s, row, 4, double(issue.amount), numfmt::kIssueAmount);
      s.restyle(s.setNumber(row, 5, double(issue.rowIndex)), [&](xlsx::Style& st) { st.alignment.horizontal = "right"; });
      s.restyle(s.setText(row, 6, issue.note), [&](xlsx::Style& st) { st.alignment.wrap = true; });
      styleDataRow(s, row, 1, 6);
      std::array<uint32_t, 6> ids;
      for (int c = 1; c <= 6; ++c)
        ids[size_t(c - 1)] = s.restyle(row, c, [&](xlsx::Style& st) { st.fill = fill; }).styleId;
      rowStyles.emplace(fill, ids);
      ++row;
    }
    // Drawn once after the loop, so its edges do not get into the stored ids and repeat on inner
    // rows. Without issues only the header row exists and no outline is drawn.
    if (!result.issues.empty()) outline(s, 1, 1, row - 1, 6);
    s.frozenRows = 1;
    housePage(s, {.printTitleRow = 1});
  }
  // Runs when every sheet is complete, so the title and note cells get the font too.
  for (auto& s : book.sheets) finishSheet(s, font);
  return book;
}

}  // namespace tb::outputs
