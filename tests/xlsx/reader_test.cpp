#include "core/xlsx/reader.h"

#include <gtest/gtest.h>

#include "core/xlsx/date_format.h"
#include "tests/archive/zip_builder.h"

namespace tb::xlsx {
namespace {

using tb::testing::buildZip;
using tb::testing::storedPart;

// XML fragments for a one-sheet package, pasted in without escaping, so a case can hold broken
// markup. The default sheet is a valid one without rows.
struct Parts {
  std::string sheet = "<sheetData/>";
  std::string sharedStrings;
  std::string styles;
  std::string workbookPr;
};

const char* const kRels = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

// Builds the smallest package the reader can follow: the root relationships lead to
// xl/workbook.xml, its sheet names rId1, and rId1 leads to the sheet part.
std::vector<uint8_t> makeWorkbook(const Parts& p) {
  // Targets without a leading slash count from xl/, the folder of the workbook part, while
  // "/xl/sharedStrings.xml" counts from the package root. The reader has to resolve both forms.
  std::string rels = std::string("<Relationships><Relationship Id=\"rId1\" Type=\"") + kRels +
                     "/worksheet\" Target=\"worksheets/sheet1.xml\"/><Relationship Id=\"rId2\" Type=\"" + kRels +
                     "/sharedStrings\" Target=\"/xl/sharedStrings.xml\"/><Relationship Id=\"rId3\" Type=\"" + kRels +
                     "/styles\" Target=\"styles.xml\"/></Relationships>";
  std::vector<tb::testing::ZipPart> parts = {
      storedPart("_rels/.rels", std::string("<Relationships><Relationship Id=\"r\" Type=\"") + kRels +
                                    "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"),
      storedPart("xl/workbook.xml", "<?xml version=\"1.0\"?><workbook xmlns:r=\"x\">" + p.workbookPr +
                                        "<sheets><sheet name=\"데이터\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"),
      storedPart("xl/_rels/workbook.xml.rels", rels),
      storedPart("xl/worksheets/sheet1.xml", "<worksheet>" + p.sheet + "</worksheet>"),
  };
  // An empty fragment leaves its part out of the ZIP although its relationship stays in rels.
  // Cases without strings or styles therefore also require that the reader accepts a relationship
  // whose part is absent.
  if (!p.sharedStrings.empty()) parts.push_back(storedPart("xl/sharedStrings.xml", p.sharedStrings));
  if (!p.styles.empty()) parts.push_back(storedPart("xl/styles.xml", p.styles));
  return buildZip(parts);
}

// Texts of the only sheet, with the refusal message in place of rows. The
// importers' reading (texts without cells) must give exactly the same.
std::vector<std::vector<std::string>> textsOf(const Parts& p, std::string* error = nullptr) {
  const auto bytes = makeWorkbook(p);
  auto wb = readWorkbook(bytes);
  auto texts = readWorkbookTexts(bytes);
  EXPECT_EQ(wb.ok(), texts.ok()) << p.sheet;
  if (!wb) {
    if (error) *error = wb.error();
    if (!texts.ok()) { EXPECT_EQ(texts.error(), wb.error()) << p.sheet; }
    return {{"<error>", wb.error()}};
  }
  auto rows = sheetTexts(wb->sheets.at(0), wb->date1904);
  if (texts.ok()) { EXPECT_EQ(texts->sheets.at(0).copied(), rows) << p.sheet; }
  return rows;
}

using Rows = std::vector<std::vector<std::string>>;

TEST(WorkbookReader, PlacesCellsByReferenceOrAfterThePreviousOne) {
  Parts p;
  // C2 puts 3 in column C, the cell without a reference follows in D, and A2 goes back to column
  // A. The next row has no number and so becomes row 3, where the empty cell still takes column B.
  // Neither the huge dimension nor the cell inside mergeCells may add to the grid.
  p.sheet =
      "<dimension ref=\"A1:XFD1048576\"/><sheetData>"
      "<row r=\"2\"><c r=\"C2\"><v>3</v></c><c><v>4</v></c><c r=\"A2\"><v>1</v></c></row>"
      "<row><c><v>5</v></c><c/><c><v>7</v></c></row>"
      "<row r=\"5\"><c r=\"B5\" t=\"str\"><v>  x  </v></c></row>"
      "</sheetData><mergeCells><c><v>99</v></c></mergeCells>";
  auto wb = readWorkbook(makeWorkbook(p));
  ASSERT_TRUE(wb.ok()) << wb.error();
  const Sheet& sheet = wb->sheets[0];
  EXPECT_EQ(sheet.name, "데이터");
  EXPECT_EQ(sheet.columnCount, 4u);
  ASSERT_EQ(sheet.rows.size(), 5u);  // empty rows kept in the grid
  // sheetTexts drops the empty rows 1 and 4, pads each row to the four columns and trims "  x  "
  // to "x".
  EXPECT_EQ(sheetTexts(sheet, false), (Rows{{"1", "", "3", "4"}, {"5", "", "7", ""}, {"", "x", "", ""}}));
}

// Rows and cells written the plain way are read straight from the text;
// any other markup among them goes through the full XML reading. Mixed in
// one sheet, both must place the same cells.
TEST(WorkbookReader, ReadsPlainAndUnusualCellMarkupAlike) {
  struct Case {
    const char* label;
    const char* rows;
    Rows want;
  };
  // Some rows rest on one rule each. "&#66;1" decodes to B1, since 66 is the letter B. The first
  // of a repeated attribute wins, so r="B1" beats r="A1". A second A1 replaces the first. Rows
  // written as 3, 2, 1 come out in grid order. A cell before any row fills row 1, so the row after
  // it is row 2.
  const Case cases[] = {
      {"plain", "<row r=\"1\"><c r=\"A1\" t=\"str\"><v> a </v></c><c r=\"B1\"><v>2</v></c></row>", {{"a", "2"}}},
      {"no references", "<row><c t=\"str\"><v>a</v></c><c/><c><v>3</v></c></row>", {{"a", "", "3"}}},
      {"comment between cells", "<row><c t=\"str\"><v>a</v></c><!-- x --><c t=\"str\"><v>b</v></c></row>",
       {{"a", "b"}}},
      {"comment inside a value", "<row><c t=\"str\"><v>a<!-- x -->b</v></c><c><v>1</v></c></row>", {{"ab", "1"}}},
      {"prefixed names", "<x:row><x:c t=\"str\"><x:v>a</x:v></x:c></x:row><row><c t=\"str\"><v>b</v></c></row>",
       {{"a"}, {"b"}}},
      {"entities in a value and a reference",
       "<row><c r=\"&#66;1\" t=\"str\"><v>a &amp; b</v></c><c t=\"str\"><v>&lt;c&gt;</v></c></row>",
       {{"", "a & b", "<c>"}}},
      {"CDATA value", "<row><c t=\"str\"><v><![CDATA[<x> & y]]></v></c><c><v>1</v></c></row>", {{"<x> & y", "1"}}},
      {"empty and self-closed values", "<row><c t=\"str\"><v></v></c><c t=\"str\"><v/></c><c><v>1</v></c></row>",
       {{"", "", "1"}}},
      {"spaces and line breaks in tags",
       "<row\n r = '2' >\n <c\tr='B2'\tt='str' ><v>a</v>\n</c ><c r=\"C2\"><v>1</v ></c></row >",
       {{"", "a", "1"}}},
      {"first of a repeated attribute", "<row><c t=\"str\" t=\"n\" r=\"B1\" r=\"A1\"><v>a</v></c></row>",
       {{"", "a"}}},
      {"prefixed attributes", "<row><c x:r=\"B1\" x:t=\"str\"><v>a</v></c></row>", {{"", "a"}}},
      {"formula and inline text",
       "<row><c><f>1+1</f><v>2</v></c><c t=\"inlineStr\"><is><t>x</t></is></c><c t=\"str\"><v>y</v></c></row>",
       {{"2", "x", "y"}}},
      {"text between tags", "<row> \n<c t=\"str\">z<v>a</v>z</c>z</row>z<row><c><v>1</v></c></row>", {{"a"}, {"1"}}},
      {"self-closing rows and rows going back",
       "<row r=\"3\"><c><v>3</v></c></row><row r=\"2\"/><row r=\"1\"><c r=\"B1\"><v>1</v></c></row>",
       {{"", "1"}, {"3", ""}}},
      {"a cell written twice", "<row><c r=\"A1\"><v>1</v></c><c r=\"A1\" t=\"str\"><v>b</v></c></row>", {{"b"}}},
      {"a stray cell end", "<row><c r=\"B1\" t=\"str\"><v>a</v></c></c><c><v>1</v></c></row>", {{"", "a", "1"}}},
      {"spaces JavaScript trims", "<row><c t=\"str\"><v>a\u00A0</v></c><c t=\"str\"><v>\u3000b\t</v></c></row>",
       {{"a", "b"}}},
      {"a cell outside any row", "<c t=\"str\"><v>a</v></c><row><c><v>1</v></c></row>", {{"a"}, {"1"}}},
  };
  for (const auto& c : cases) {
    Parts p;
    p.sheet = std::string("<sheetData>") + c.rows + "</sheetData>";
    EXPECT_EQ(textsOf(p), c.want) << c.label;
  }
}

// The importers' texts refer to the workbook's texts: every cell showing a
// shared string views that one string (a long one repeated costs no copy per
// cell), trimmed where it must be; other repeated texts are kept once.
TEST(WorkbookReader, ImportTextsViewSharedStringsInsteadOfCopyingThem) {
  Parts p;
  const std::string name = "후원자 " + std::string(200, 'x');
  p.sharedStrings = "<sst><si><t>" + name + "</t></si><si><t xml:space=\"preserve\">  " + name + " </t></si></sst>";
  p.sheet = "<sheetData>";
  for (int r = 0; r < 50; ++r)
    p.sheet += "<row><c t=\"s\"><v>0</v></c><c t=\"s\"><v>1</v></c><c><v>1000</v></c><c t=\"inlineStr\"><is><t>" +
               name + "</t></is></c></row>";
  p.sheet += "</sheetData>";
  auto texts = readWorkbookTexts(makeWorkbook(p));
  ASSERT_TRUE(texts.ok()) << texts.error();
  const auto& rows = texts->sheets.at(0).rows;
  ASSERT_EQ(rows.size(), 50u);
  const std::string& shared = texts->texts->sharedStrings.at(0);
  for (const auto& row : rows) {
    ASSERT_EQ(row.size(), 4u);
    EXPECT_EQ(row[0].data(), shared.data());
    EXPECT_EQ(row[1], name);  // trimmed, inside the second shared string
    EXPECT_EQ(row[1].data(), texts->texts->sharedStrings.at(1).data() + 2);
    EXPECT_EQ(row[2], "1000");
    EXPECT_EQ(row[2].data(), rows[0][2].data());
    EXPECT_EQ(row[3], name);
    EXPECT_EQ(row[3].data(), rows[0][3].data());
  }
}

TEST(WorkbookReader, ReadsEveryCellType) {
  Parts p;
  // Cells point here by position from 0. String 1 joins its two runs to "홍길동 ", and the trailing
  // space is gone only once the cell is turned into text.
  p.sharedStrings =
      "<sst><si><t>plain &amp; &lt;simple&gt;</t></si>"
      "<si><r><rPr><b/></rPr><t>홍</t></r><r><t xml:space=\"preserve\">길동 </t></r>"
      "<rPh sb=\"0\" eb=\"1\"><t>ホン</t></rPh><phoneticPr fontId=\"1\"/></si>"
      "<si><t/></si></sst>";
  // A cell's s attribute counts the xf records inside cellXfs only. If the one in cellStyleXfs
  // counted too, s="1" would land on format 0 and the serial would come out as a number instead of
  // a date.
  p.styles =
      "<styleSheet><numFmts><numFmt numFmtId=\"164\" formatCode=\"yyyy&quot;년&quot; m&quot;월&quot;\"/>"
      "<numFmt numFmtId=\"165\" formatCode=\"[h]:mm\"/><numFmt numFmtId=\"166\" formatCode=\"[Red]#,##0\"/></numFmts>"
      "<cellStyleXfs><xf numFmtId=\"14\"/></cellStyleXfs>"
      "<cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/><xf numFmtId=\"164\"/><xf numFmtId=\"165\"/>"
      "<xf numFmtId=\"166\"/><xf numFmtId=\"47\"/></cellXfs></styleSheet>";
  struct Case {
    const char* cell;
    const char* text;
  };
  // A date serial is whole days plus a fraction of a day: 0.878472222219 of 86,400 seconds is
  // 75,900 seconds, or 21:05:00. Both &#xAC00; and &#44032; are the same character, as hex AC00 is
  // 44032.
  const Case cases[] = {
      {"<c t=\"s\"><v>0</v></c>", "plain & <simple>"},
      {"<c t=\"s\"><v>1</v></c>", "홍길동"},  // runs joined, phonetic run left out
      {"<c t=\"s\"><v>2</v></c>", ""},
      {"<c t=\"inlineStr\"><is><r><t>인라인</t></r><r><t>&#xAC00;&#44032;</t></r></is></c>", "인라인가가"},
      {"<c t=\"inlineStr\"><is><t><![CDATA[<raw> & ]]>x</t></is></c>", "<raw> & x"},
      {"<c t=\"str\"><f>A1&amp;B1</f><v>cached</v></c>", "cached"},
      {"<c><f>1+1</f></c>", ""},  // formula never calculated
      {"<c><f>1+1</f><v>2</v></c>", "2"},
      {"<c t=\"b\"><v>1</v></c>", "TRUE"},
      {"<c t=\"b\"><v>0</v></c>", "FALSE"},
      {"<c t=\"e\"><f>1/0</f><v>#DIV/0!</v></c>", "#DIV/0!"},
      {"<c t=\"d\"><v>2025-03-01T21:05:00Z</v></c>", "2025-03-01 21:05:00"},
      {"<c t=\"d\"><v>1900-02-28</v></c>", "1900-02-28 00:00:00"},
      {"<c t=\"n\"><v>12.3456789</v></c>", "12.345679"},
      {"<c s=\"1\"><v>45717.878472222219</v></c>", "2025-03-01 21:05:00"},
      {"<c s=\"2\"><v>45717</v></c>", "2025-03-01 00:00:00"},
      {"<c s=\"3\"><v>1.5</v></c>", "1.5"},  // elapsed hours: a duration
      {"<c s=\"4\"><v>1000</v></c>", "1000"},  // [Red] is a colour, not days
      {"<c s=\"5\"><v>0.5</v></c>", "1899-12-31 12:00:00"},
      {"<c s=\"99\"><v>7</v></c>", "7"},  // unknown style
      {"<c t=\"n\"><v>1E-3</v></c>", "0.001"},
  };
  for (const auto& c : cases) {
    // Only the sheet changes from case to case; the strings and styles set above stay in p and
    // serve them all.
    p.sheet = std::string("<sheetData><row>") + c.cell + "</row></sheetData>";
    auto rows = textsOf(p);
    std::vector<std::string> want = {c.text};
    // A lone empty cell makes an empty row, which is dropped, so the result is no rows at all
    // rather than one row holding "".
    if (c.text[0] == 0) {
      EXPECT_TRUE(rows.empty()) << c.cell;
    } else {
      // Must be an ASSERT: rows[0] below would read past the end of an empty result.
      ASSERT_EQ(rows.size(), 1u) << c.cell;
      EXPECT_EQ(rows[0], want) << c.cell;
    }
  }
}

// The same serials are read under both date systems, which lie 1462 days apart: 44255.5 in the
// 1904 system is the day that 45717.5 names in the default one, 2025-03-01 at noon.
TEST(WorkbookReader, ReadsThe1904DateSystem) {
  Parts p;
  p.styles = "<styleSheet><cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"22\"/></cellXfs></styleSheet>";
  p.sheet = "<sheetData><row><c s=\"1\"><v>0</v></c><c s=\"1\"><v>44255.5</v></c></row></sheetData>";
  // XML booleans may be spelled as a digit or a word, and both spellings must switch the date
  // system.
  for (const char* flag : {"1", "true"}) {
    p.workbookPr = std::string("<workbookPr date1904=\"") + flag + "\"/>";
    EXPECT_EQ(textsOf(p), (Rows{{"1904-01-01 00:00:00", "2025-03-01 12:00:00"}})) << flag;
  }
  // An explicit 0 must behave like a missing flag. Serial 0 is then 1899-12-31, and 44255.5 falls
  // in 2021.
  p.workbookPr = "<workbookPr date1904=\"0\"/>";
  EXPECT_EQ(textsOf(p), (Rows{{"1899-12-31 00:00:00", "2021-02-28 12:00:00"}}));
}

TEST(WorkbookReader, RefusesWhatItCannotOrShouldNotRead) {
  struct Case {
    const char* label;
    std::vector<uint8_t> bytes;
    const char* messagePart;
  };
  // The XML lands inside the worksheet element, so the DOCTYPE of the entity case does not stand
  // at the start of its part. withStrings supplies the whole part, which puts a DOCTYPE first;
  // both places must be refused.
  auto sheet = [](std::string xml) {
    Parts p;
    p.sheet = std::move(xml);
    return makeWorkbook(p);
  };
  auto withStrings = [](std::string xml) {
    Parts p;
    p.sharedStrings = std::move(xml);
    return makeWorkbook(p);
  };
  std::vector<uint8_t> ole = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1, 0, 0, 0, 0};
  // Starts with the same bytes as the old xls case, so only the name added next can lead to the
  // password message.
  std::vector<uint8_t> encrypted = ole;
  // Writes each letter followed by a zero byte, which is how ASCII looks in UTF-16LE, the encoding
  // of entry names in OLE files.
  for (char c : std::string("EncryptedPackage")) encrypted.insert(encrypted.end(), {uint8_t(c), 0});
  std::string csv = "BJ,금액\n철수,1000\n";
  // A few kilobytes that would expand to gigabytes: one 32,767-character
  // shared string shown by 75,000 cells.
  Parts bomb;
  bomb.sharedStrings = "<sst><si><t>" + std::string(32767, 'x') + "</t></si></sst>";
  // Left open here; the loop over r adds the closing tag. Ten cells in each of 7,500 rows make the
  // 75,000 uses, or about 2.46 billion characters once expanded.
  std::string row = "<row>";
  for (int c = 0; c < 10; ++c) row += "<c t=\"s\"><v>0</v></c>";
  bomb.sheet = "<sheetData>";
  for (int r = 0; r < 7500; ++r) bomb.sheet += row + "</row>";
  bomb.sheet += "</sheetData>";
  // The limits are tried just past their edge: XFE follows the last column XFD, and row 1048577
  // follows the last row 1048576. The cell budget case holds only two cells, but Z1 makes the grid
  // 26 columns wide and the other makes it 1,048,576 rows high, over 27 million places.
  std::vector<Case> cases = {
      {"one long shared string repeated", makeWorkbook(bomb), "글자가 너무 많아요"},
      {"CSV text", {csv.begin(), csv.end()}, "ZIP 형식이 아니에요"},
      {"empty file", {}, "ZIP 형식이 아니에요"},
      {"old xls", ole, "예전 엑셀 형식(.xls)"},
      {"password", encrypted, "암호가 걸린 엑셀 파일"},
      {"a ZIP that is no workbook", buildZip({storedPart("a.txt", "x")}), "workbook.xml"},
      {"entity declaration",
       sheet("<!DOCTYPE x [<!ENTITY a \"aaaaaaaa\"><!ENTITY b \"&a;&a;&a;\">]><sheetData><row><c t=\"str\"><v>&b;</v>"
             "</c></row></sheetData>"),
       "DOCTYPE"},
      {"entity declaration in shared strings", withStrings("<!DOCTYPE sst SYSTEM \"file:///etc/passwd\"><sst/>"),
       "DOCTYPE"},
      {"unknown entity", sheet("<sheetData><row><c t=\"str\"><v>&nbsp;</v></c></row></sheetData>"), "문자 참조"},
      {"column past XFD", sheet("<sheetData><row><c r=\"XFE1\"><v>1</v></c></row></sheetData>"), "범위"},
      {"row past the grid", sheet("<sheetData><row r=\"1048577\"><c><v>1</v></c></row></sheetData>"), "행 번호"},
      {"grid over the cell budget",
       sheet("<sheetData><row r=\"1\"><c r=\"Z1\"><v>1</v></c></row>"
             "<row r=\"1048576\"><c r=\"A1048576\"><v>1</v></c></row></sheetData>"),
       "시트가 너무 커요"},
      {"shared string out of range", sheet("<sheetData><row><c t=\"s\"><v>5</v></c></row></sheetData>"), "공유 문자열"},
      {"unclosed tag", sheet("<sheetData><row><c t=\"s\"</sheetData>"), "손상"},
  };
  for (const auto& c : cases) {
    auto wb = readWorkbook(c.bytes);
    // Has to stop the test here, since the next line reads error(), which only a refusal has.
    ASSERT_FALSE(wb.ok()) << c.label;
    EXPECT_NE(wb.error().find(c.messagePart), std::string::npos) << c.label << ": " << wb.error();
    auto texts = readWorkbookTexts(c.bytes);
    ASSERT_FALSE(texts.ok()) << c.label;
    // The bare-text reading must refuse with the very same words, not merely refuse.
    EXPECT_EQ(texts.error(), wb.error()) << c.label;
  }
}

TEST(CellText, WritesNumbersBooleansAndDatesAsTheImportExpects) {
  struct Case {
    CellKind kind;
    double number;
    bool date1904;
    const char* text;
  };
  // Numbers are rounded to six decimals, so 0.1 + 0.2 gives "0.3" and 0.0000004 gives "0". Serials
  // 59 and 61 are neighbouring real days, because Excel counts a 29 February 1900 as 60. For
  // times, 45717.87847222 is 0.2 ms short of 21:05 and rounds up to it, while 45717.99999999 is
  // 0.9 ms short of midnight and stays at 23:59:59. The serial 3e6 lies past the year 9999, so it
  // is written as a number.
  const Case cases[] = {
      {CellKind::Number, 12.3456789, false, "12.345679"},
      {CellKind::Number, 1000, false, "1000"},
      {CellKind::Number, -2.5, false, "-2.5"},
      {CellKind::Number, 0.1 + 0.2, false, "0.3"},
      {CellKind::Number, 0.0000004, false, "0"},
      {CellKind::Number, 1e21, false, "1e+21"},
      {CellKind::Number, 123456789012345, false, "123456789012345"},
      {CellKind::Boolean, 1, false, "TRUE"},
      {CellKind::Boolean, 0, false, "FALSE"},
      {CellKind::Date, 1, false, "1900-01-01 00:00:00"},
      {CellKind::Date, 59, false, "1900-02-28 00:00:00"},
      {CellKind::Date, 61, false, "1900-03-01 00:00:00"},
      {CellKind::Date, 45717.87847222, false, "2025-03-01 21:05:00"},  // a hair under the minute
      {CellKind::Date, 45717.99999999, false, "2025-03-01 23:59:59"},  // 999 ms: still that second
      {CellKind::Date, 0, true, "1904-01-01 00:00:00"},
      {CellKind::Date, 44255.875, true, "2025-03-01 21:00:00"},
      {CellKind::Date, -1, false, "-1"},  // before any date: the number
      {CellKind::Date, 3e6, false, "3000000"},
  };
  for (const auto& c : cases) {
    Cell cell;
    cell.kind = c.kind;
    cell.number = c.number;
    EXPECT_EQ(cellText(cell, c.date1904), c.text) << c.number;
  }
}

TEST(DateFormat, TellsDatesFromOtherFormats) {
  struct Case {
    const char* code;
    bool date;
  };
  // Letters count only outside quotes, brackets and backslash escapes, so the d in [Red], "days"
  // and \d makes no date, while [$-412] does not hide the yyyy after it. A bracketed [h] or [mm]
  // marks elapsed time and rules a date out even with ss following. Only the first section
  // decides, hence "0;yyyy" is false.
  const Case cases[] = {
      {"yyyy-mm-dd", true},     {"m/d/yy h:mm", true},    {"hh:mm:ss", true},
      {"[$-412]yyyy\"년\"", true}, {"General", false},      {"#,##0", false},
      {"[Red]0.00", false},     {"\"days\" 0", false},    {"\\d0", false},
      {"[h]:mm:ss", false},     {"[mm]:ss", false},       {"0_);[Red](0)", false},
      {"0;yyyy", false},        {"#,##0 \"원\"", false},  {"0.00E+00", false},
  };
  for (const auto& c : cases) EXPECT_EQ(isDateFormatCode(c.code), c.date) << c.code;
  // Built-in formats have no code in the styles part, so they are told apart by number alone.
  EXPECT_TRUE(isBuiltinDateFormat(14));
  EXPECT_TRUE(isBuiltinDateFormat(47));
  EXPECT_FALSE(isBuiltinDateFormat(49));
  EXPECT_FALSE(isBuiltinDateFormat(0));
}

}  // namespace
}  // namespace tb::xlsx
