// A workbook using every feature, read back by openpyxl and unzip.
#include <gtest/gtest.h>

#include "../common/outside_tools.h"
#include "core/xlsx/writer.h"

namespace {

using namespace tb::xlsx;

// 1×1 red PNG.
const std::vector<uint8_t> kPng = {
    0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00,
    0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x02, 0x00, 0x00, 0x00, 0x90, 0x77, 0x53, 0xDE, 0x00, 0x00, 0x00,
    0x0C, 0x49, 0x44, 0x41, 0x54, 0x08, 0xD7, 0x63, 0xF8, 0xCF, 0xC0, 0x00, 0x00, 0x03, 0x01, 0x01, 0x00, 0x18,
    0xDD, 0x8D, 0xB0, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};

// Two sheets whose values reappear, in print order, in the text expected by
// OpenpyxlReadsBackEveryFeature; a change here needs the matching change there.
Workbook sample() {
  Workbook book;
  book.creator = "Tallybird";
  book.defaultFont.name = "Apple SD Gothic Neo";
  book.defaultFont.size = 10;
  Worksheet& s = book.addSheet("지급 명세");
  s.tabColor = "FF1D6FB8";
  s.setColumnWidth(1, 24);
  s.setColumnWidth(2, 22);
  s.defaultRowHeight = 20;
  // The edit touches only bold, so the cell must still come back with the workbook's default font
  // name and size 10.
  s.restyle(s.setText(1, 1, "지 급 명 세 서"), [](Style& st) { st.font.bold = true; });
  s.merge(1, 1, 1, 3);
  s.setRowHeight(1, 36);
  s.setText(2, 1, "=1+2");  // user text that looks like a formula
  // Spaces at both ends must survive the trip; the script prints this cell with repr so that they
  // show.
  s.setText(3, 1, "  앞뒤 공백  ");
  s.restyle(s.setNumber(4, 2, 1234567), [](Style& st) {
    st.numFmt = "#,##0;-#,##0";
    st.fill = "FFF2F2F2";
    st.border.top = {"double", "FF000000"};
    st.alignment = {"right", "center", true, 1};
  });
  s.setNumber(5, 2, -7654);
  // The formula is given without its equals sign and with its stored result, 1234567 - 7654 =
  // 1226913. Readers that do not calculate show that number.
  s.restyle(s.setFormula(6, 2, "B4+B5", 1234567 - 7654), [](Style& st) { st.font.color = "FF404040"; });
  // Five frozen rows make A6 the first cell that scrolls, which is what openpyxl reports as
  // freeze_panes.
  s.frozenRows = 5;
  s.printTitleFirstRow = 5;
  s.printTitleLastRow = 5;
  s.showGridLines = false;
  s.page.landscape = true;
  s.page.fitToPage = true;
  // Zero leaves the height open: the sheet is fitted in width and runs to as many pages as it
  // needs.
  s.page.fitToHeight = 0;
  s.page.centerHorizontally = true;
  // &C and &R start the centre and right sections, &9 sets the size, and &P and &N stand for the
  // page and the page count. openpyxl splits off font, size and colour, so only "&P / &N",
  // "Tallybird" and the header's "사본" are compared.
  s.oddFooter = "&C&9&P / &N&R&9Tallybird";
  s.oddHeader = "&C&\"-,Bold\"&18&K9CA3AF사본";
  s.images.push_back({kPng, 1, 7, 9525 * 3, 9525 * 2, 9525 * 42, 9525 * 42});

  Worksheet& t = book.addSheet("지급 명세");  // same name: gets " (2)"
  t.setText(1, 1, "처음으로");
  // Points at the first sheet, which keeps the plain name; only the second one is renamed.
  t.links.push_back({1, 1, "'지급 명세'!A1"});
  t.frozenRows = 3;
  t.frozenCols = 1;
  return book;
}

TEST(WorkbookRoundTrip, OpenpyxlReadsBackEveryFeature) {
  auto dir = tb::testing::freshTempDir("xlsx-roundtrip");
  auto bytes = workbookToBuffer(sample(), "2026-10-05");
  tb::testing::writeBytes(dir / "a.xlsx", bytes);
  std::string out;
  // Tests the archive by itself first, so a broken ZIP is reported as such and not as an openpyxl
  // error.
  ASSERT_EQ(tb::testing::runCommand("unzip -t " + (dir / "a.xlsx").string(), out), 0) << out;
  // Loads the file twice, because openpyxl gives either the formula or, with data_only, its stored
  // result, and B6 is checked for both.
  std::string script = R"PY(
import sys, openpyxl
p = sys.argv[1]
wb = openpyxl.load_workbook(p)
v = openpyxl.load_workbook(p, data_only=True)
s, t = wb.worksheets
print(wb.sheetnames)
print(s.sheet_properties.tabColor.rgb, s.column_dimensions['A'].width, s.row_dimensions[1].height)
print(s.merged_cells.ranges[0].coord if hasattr(s.merged_cells.ranges[0], 'coord') else str(list(s.merged_cells.ranges)[0]))
print(repr(s['A1'].value), s['A1'].font.b, s['A1'].font.name, s['A1'].font.sz)
print(repr(s['A2'].value), s['A2'].data_type)
print(repr(s['A3'].value))
c = s['B4']
print(c.value, c.number_format, c.fill.fgColor.rgb, c.border.top.style, c.alignment.horizontal, c.alignment.vertical, c.alignment.wrap_text, c.alignment.indent)
print(s['B6'].value, v.worksheets[0]['B6'].value, s['B6'].font.color.rgb)
print(s.freeze_panes, t.freeze_panes, s.print_title_rows, s.sheet_view.showGridLines)
print(s.page_setup.orientation, s.page_setup.paperSize, s.sheet_properties.pageSetUpPr.fitToPage, s.page_setup.fitToHeight, s.print_options.horizontalCentered)
print(s.oddFooter.center.text, s.oddFooter.right.text, s.oddHeader.center.text)
print(len(s._images))
print(t['A1'].hyperlink.location)
print(wb.properties.creator, wb.properties.created)
)PY";
  ASSERT_EQ(tb::testing::runPython(dir, script, (dir / "a.xlsx").string(), out), 0) << out;
  // One line for each print of the script. The paper size 9 is not set in sample() and so shows
  // the writer's own default.
  EXPECT_EQ(out,
            "['지급 명세', '지급 명세 (2)']\n"
            "FF1D6FB8 24.0 36.0\n"
            "A1:C1\n"
            "'지 급 명 세 서' True Apple SD Gothic Neo 10.0\n"
            "'=1+2' s\n"
            "'  앞뒤 공백  '\n"
            "1234567 #,##0;-#,##0 FFF2F2F2 double right center True 1.0\n"
            "=B4+B5 1226913 FF404040\n"
            "A6 B4 $5:$5 False\n"
            "landscape 9 True 0 True\n"
            "&P / &N Tallybird 사본\n"
            "1\n"
            "'지급 명세'!A1\n"
            "Tallybird 2026-10-05 00:00:00\n");
  // An ASSERT that fails above returns before this, leaving the folder and its workbook on disk.
  std::filesystem::remove_all(dir);
}

// The date comes in as an argument, so the output may not depend on the clock: equal input must
// match byte for byte, and another day must show in the file.
TEST(WorkbookRoundTrip, SameWorkbookAndDateGiveSameBytes) {
  EXPECT_EQ(workbookToBuffer(sample(), "2026-10-05"), workbookToBuffer(sample(), "2026-10-05"));
  EXPECT_NE(workbookToBuffer(sample(), "2026-10-05"), workbookToBuffer(sample(), "2026-10-06"));
}

TEST(WorkbookRoundTrip, AnEmptyWorkbookStillOpens) {
  auto dir = tb::testing::freshTempDir("xlsx-empty");
  // Neither a sheet nor a real date is given. The writer must still produce a file that opens,
  // with one sheet named Sheet1.
  tb::testing::writeBytes(dir / "e.xlsx", workbookToBuffer(Workbook{}, "x"));
  std::string out;
  ASSERT_EQ(tb::testing::runPython(dir, "import sys,openpyxl\nprint(openpyxl.load_workbook(sys.argv[1]).sheetnames)\n",
                                   (dir / "e.xlsx").string(), out),
            0)
      << out;
  EXPECT_EQ(out, "['Sheet1']\n");
  std::filesystem::remove_all(dir);
}

}  // namespace
