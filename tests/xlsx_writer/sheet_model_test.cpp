// The sheet model: cells placed in any order come out in column and row
// order, styles are shared records, and remembered edits give what a direct
// edit gives.
#include <gtest/gtest.h>

#include "core/xlsx/sheet_xml.h"
#include "core/xlsx/styles.h"
#include "core/xlsx/workbook.h"
#include "core/xlsx/writer.h"
#include "tests/xlsx_writer/read_back_support.h"

namespace {

using namespace tb::xlsx;

std::string cellRefsInOrder(const std::string& xml) {
  std::string refs;
  for (size_t at = xml.find("<c r=\""); at != std::string::npos; at = xml.find("<c r=\"", at + 1)) {
    size_t end = xml.find('"', at + 6);
    refs += xml.substr(at + 6, end - at - 6) + " ";
  }
  return refs;
}

TEST(SheetModel, CellsPlacedOutOfOrderAreWrittenInOrder) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, int>> placed;  // (row, col) in placing order
    const char* written;
  };
  const Case cases[] = {
      {"appended", {{1, 1}, {1, 2}, {2, 1}}, "A1 B1 A2 "},
      {"column before the last", {{1, 3}, {1, 1}, {1, 2}}, "A1 B1 C1 "},
      {"row before the last", {{5, 1}, {2, 2}, {3, 1}, {1, 1}}, "A1 B2 A3 A5 "},
      {"same cell twice", {{1, 2}, {1, 1}, {1, 2}}, "A1 B1 "},
  };
  for (const auto& c : cases) {
    Worksheet s;
    for (auto [r, col] : c.placed) s.setNumber(r, col, r * 10 + col);
    StyleTable styles(Font{});
    SharedStrings strings;
    EXPECT_EQ(cellRefsInOrder(worksheetXml(s, true, styles, strings, "")), c.written) << c.name;
    for (auto [r, col] : c.placed) EXPECT_EQ(s.find(r, col)->number, r * 10 + col) << c.name;
    EXPECT_EQ(s.find(4, 1), nullptr) << c.name;
  }
}

TEST(SheetModel, TextsAreSharedPerWorkbookAndSurviveASheetFromAnotherWorkbook) {
  Workbook other;
  Worksheet& lent = other.addSheet("빌린 표");
  lent.setText(1, 1, "둘");
  lent.setText(1, 2, "셋");
  Workbook book;
  Worksheet& first = book.addSheet("첫 표");
  EXPECT_EQ(first.texts, book.texts);  // one pool per workbook
  first.setText(1, 1, "하나");
  first.setText(1, 2, "지워질 글");
  first.setNumber(1, 2, 7);  // a number replaces the text
  first.setText(1, 3, "둘");
  book.sheets.push_back(lent);  // keeps its own pool
  std::vector<uint8_t> bytes = workbookToBuffer(book, "2026-01-02");
  const auto rows = readback::readFirstSheet(bytes);
  ASSERT_EQ(rows.size(), 1u);
  ASSERT_EQ(rows[0].size(), 3u);
  EXPECT_EQ(rows[0][0].text, "하나");
  EXPECT_FALSE(rows[0][1].isText);
  EXPECT_EQ(rows[0][1].number, 7);
  EXPECT_EQ(rows[0][2].text, "둘");
  EXPECT_EQ(book.sheets[1].textOf(*book.sheets[1].find(1, 2)), "셋");
  // "둘" from both pools is one shared string; the replaced text is not written.
  const std::string strings = readback::partText(bytes, "xl/sharedStrings.xml");
  EXPECT_NE(strings.find("count=\"4\" uniqueCount=\"3\"><si><t>하나</t></si><si><t>둘</t></si><si><t>셋</t></si>"),
            std::string::npos)
      << strings;
}

TEST(SheetModel, StylesAreSharedAndEditsRememberedPerStyle) {
  Workbook book;
  book.addSheet("a");
  book.addSheet("b");
  Worksheet& a = book.sheets[0];
  Worksheet& b = book.sheets[1];
  EXPECT_EQ(a.styles, b.styles);  // one pool per workbook

  Style bold;
  bold.font.bold = true;
  const uint32_t boldId = a.styleId(bold);
  EXPECT_EQ(b.styleId(bold), boldId);
  EXPECT_NE(boldId, StylePool::kPlain);

  // The same remembered edit on different styles gives each its own result,
  // equal to editing directly.
  auto right = [](Style& st) { st.alignment.horizontal = "right"; };
  a.setNumber(1, 1, 1);
  a.setNumber(1, 2, 2, boldId);
  a.restyle(1, 1, 7, 0, right);
  a.restyle(1, 2, 7, 0, right);
  Style plainRight, boldRight = bold;
  right(plainRight);
  right(boldRight);
  EXPECT_EQ(a.styleAt(1, 1), plainRight);
  EXPECT_EQ(a.styleAt(1, 2), boldRight);
  EXPECT_EQ(a.styleAt(9, 9), Style{});
  // Applying it again to a result leaves the result alone.
  a.restyle(1, 2, 7, 0, right);
  EXPECT_EQ(a.styleAt(1, 2), boldRight);
}

TEST(SheetModel, LargeSheetWithFormulasAmongCellsReadsBackCellForCell) {
  // Far past one step of the writer's room, with formula cells (written by
  // another path) and fractional numbers between the plain ones.
  constexpr int kRows = 6000;
  Workbook book;
  book.addSheet("큰 시트");
  Worksheet& s = book.sheets[0];
  for (int r = 1; r <= kRows; ++r) {
    s.setNumber(r, 1, r + 0.25);
    s.setText(r, 2, "행 " + std::to_string(r));
    if (r % 7 == 0) s.setFormula(r, 3, "A" + std::to_string(r) + "*2", (r + 0.25) * 2);
    if (r % 5 == 0) s.setRowHeight(r, 20);
    s.setNumber(r, 4, -r);
  }
  const auto rows = readback::readFirstSheet(workbookToBuffer(book, "2026-01-02"));
  ASSERT_EQ(rows.size(), size_t(kRows));
  for (int r = 1; r <= kRows; ++r) {
    const auto& row = rows[size_t(r - 1)];
    ASSERT_EQ(row.size(), 4u) << r;
    EXPECT_EQ(row[0].number, r + 0.25) << r;
    EXPECT_EQ(row[1].text, "행 " + std::to_string(r)) << r;
    EXPECT_EQ(row[2].number, r % 7 == 0 ? (r + 0.25) * 2 : 0) << r;
    EXPECT_EQ(row[3].number, -r) << r;
  }
}

}  // namespace
