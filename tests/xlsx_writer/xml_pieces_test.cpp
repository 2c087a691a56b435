// Single element writers, checked against the exact text they must produce.
#include <gtest/gtest.h>

#include "core/xlsx/cell_ref.h"
#include "core/xlsx/sheet_names.h"
#include "core/xlsx/shared_strings.h"
#include "core/xlsx/sheet_xml.h"
#include "core/xlsx/styles.h"
#include "core/xlsx/workbook_parts.h"
#include "core/xlsx/xml_text.h"

namespace {

using namespace tb::xlsx;

// The first font sets neither name nor size and takes both from the defaults, while its own bold
// and colour stay.
TEST(XmlPieces, FontFallsBackToTheDefaultsPropertyByProperty) {
  Font defaults;
  defaults.name = "Apple SD Gothic Neo";
  defaults.size = 10;
  Font f;
  f.bold = true;
  f.color = "FF404040";
  EXPECT_EQ(StyleTable::fontXml(f, defaults),
            "<font><b/><sz val=\"10\"/><color rgb=\"FF404040\"/><name val=\"Apple SD Gothic Neo\"/><family val=\"2\"/></font>");
  Font g;
  g.size = 9.5;
  g.italic = true;
  g.underline = true;
  g.name = "A&B";
  // With no colour in the font or the defaults, the color element is left out. The ampersand in
  // the name has to be escaped, as it goes into an attribute.
  EXPECT_EQ(StyleTable::fontXml(g, Font{}),
            "<font><i/><u/><sz val=\"9.5\"/><name val=\"A&amp;B\"/><family val=\"2\"/></font>");
}

TEST(XmlPieces, FillBorderAlignment) {
  EXPECT_EQ(StyleTable::fillXml("FFF2F2F2"),
            "<fill><patternFill patternType=\"solid\"><fgColor rgb=\"FFF2F2F2\"/><bgColor indexed=\"64\"/></patternFill></fill>");
  Border b;
  b.top = {"double", "FF000000"};
  b.left = {"thin", "FF404040"};
  // Sides come out in the fixed order left, right, top, bottom, diagonal, although top was set
  // first. Unset sides stay as empty elements.
  EXPECT_EQ(StyleTable::borderXml(b),
            "<border><left style=\"thin\"><color rgb=\"FF404040\"/></left><right/><top style=\"double\"><color "
            "rgb=\"FF000000\"/></top><bottom/><diagonal/></border>");
  // An alignment that sets nothing gives no element at all, not an empty one.
  EXPECT_EQ(StyleTable::alignmentXml(Alignment{}), "");
  EXPECT_EQ(StyleTable::alignmentXml(Alignment{"left", "top", true, 2}),
            "<alignment horizontal=\"left\" vertical=\"top\" wrapText=\"1\" indent=\"2\"/>");
}

TEST(XmlPieces, EqualStylesShareOneRecord) {
  StyleTable t(Font{});
  Style money;
  money.numFmt = "#,##0;-#,##0";
  money.font.bold = true;
  Style same = money;
  Style other = money;
  other.numFmt = "#,##0";  // built in: no custom record
  int a = t.indexOf(money), b = t.indexOf(same), c = t.indexOf(other);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
  std::string xml = t.stylesXml();
  EXPECT_NE(xml.find("<numFmts count=\"1\"><numFmt numFmtId=\"164\" formatCode=\"#,##0;-#,##0\"/></numFmts>"),
            std::string::npos);
  // Three records for two added styles, since the plain style is there from the start. The fonts
  // are two, plain and bold, as money and other share theirs.
  EXPECT_NE(xml.find("<cellXfs count=\"3\">"), std::string::npos);
  EXPECT_NE(xml.find("<fonts count=\"2\">"), std::string::npos);
}

TEST(XmlPieces, ColumnStylesThatChangeDownTheColumnKeepTheirOwnRecord) {
  // Cells down a column share a style until one differs; each must still get its own index.
  Worksheet s;
  auto bolden = [](Style& st) { st.font.bold = true; };
  s.restyle(s.setNumber(1, 1, 1), bolden);
  s.restyle(s.setNumber(2, 1, 2), bolden);
  s.restyle(s.setNumber(3, 1, 3), [](Style& st) { st.numFmt = "#,##0"; });
  // Returns to bold after the different style in row 3, so it must find the earlier record again,
  // not repeat the style of the row above.
  s.restyle(s.setNumber(4, 1, 4), bolden);
  StyleTable styles(Font{});
  SharedStrings strings;
  std::string xml = worksheetXml(s, true, styles, strings, "");
  Style bold;
  bold.font.bold = true;
  Style count;
  count.numFmt = "#,##0";
  // Asked after the sheet is written, so indexOf finds the records the cells already use and
  // returns the same numbers.
  const std::string b = std::to_string(styles.indexOf(bold)), c = std::to_string(styles.indexOf(count));
  EXPECT_NE(b, c);
  for (auto [ref, index] : {std::pair{"A1", b}, {"A2", b}, {"A3", c}, {"A4", b}})
    EXPECT_NE(xml.find(std::string("<c r=\"") + ref + "\" s=\"" + index + "\"><v>"), std::string::npos) << ref;
}

TEST(XmlPieces, SharedStringsCountEveryUseAndMergeTextsThatEscapeAlike) {
  SharedStrings t;
  // indexOfCellText takes raw text and escapes it, whereas indexOf takes text already escaped.
  // Both lead to one entry because the escaped forms are compared.
  int a = t.indexOfCellText("후원 & 정산");
  EXPECT_EQ(t.indexOfCellText("후원 & 정산"), a);
  EXPECT_EQ(t.indexOf("후원 &amp; 정산"), a);
  EXPECT_EQ(t.indexOfCellText("후원 &\x01 정산"), a);  // the control character is dropped
  EXPECT_NE(t.indexOfCellText("다른 글"), a);
  // Each of the five lookups above counts as a use, even when it returns an existing index; only
  // two different texts are stored.
  EXPECT_EQ(t.uses(), 5u);
  EXPECT_EQ(t.size(), 2u);
  EXPECT_NE(t.xml().find("count=\"5\" uniqueCount=\"2\"><si><t>후원 &amp; 정산</t></si><si><t>다른 글</t></si>"),
            std::string::npos);
}

TEST(XmlPieces, PanesNumbersAndReferences) {
  EXPECT_EQ(paneXml(0, 0), "");
  EXPECT_EQ(paneXml(7, 0),
            "<pane ySplit=\"7\" topLeftCell=\"A8\" activePane=\"bottomLeft\" state=\"frozen\"/><selection "
            "pane=\"bottomLeft\"/>");
  // The first scrolling cell lies one past the frozen part both ways: 3 rows and 1 column give B4.
  // Frozen on both sides, the active pane is bottomRight instead of bottomLeft.
  EXPECT_EQ(paneXml(3, 1),
            "<pane xSplit=\"1\" ySplit=\"3\" topLeftCell=\"B4\" activePane=\"bottomRight\" state=\"frozen\"/><selection "
            "pane=\"bottomRight\"/>");
  EXPECT_EQ(numberText(-1234567), "-1234567");
  EXPECT_EQ(numberText(0.333), "0.333");
  // The literal is 2^53 + 1, which a double cannot hold. It is already 9007199254740992 before
  // numberText sees it.
  EXPECT_EQ(numberText(9007199254740993.0), "9007199254740992");
  EXPECT_EQ(columnName(1), "A");
  EXPECT_EQ(columnName(26), "Z");
  EXPECT_EQ(columnName(27), "AA");
  // One letter covers 26 columns and two cover 676 more, so ZZ is 702 and 703 is the first with
  // three letters.
  EXPECT_EQ(columnName(703), "AAA");
  // An apostrophe inside a quoted sheet name is doubled, or it would end the name early.
  EXPECT_EQ(quotedSheetName("BJ's 정산"), "'BJ''s 정산'");
}

TEST(XmlPieces, CellTextRemovesWhatXmlCannotHoldAndGuardsEscapes) {
  // Of a malformed sequence only the bad byte goes: \xC3 is dropped and the "(" after it stays. In
  // "_x0041_" the first underscore is written as _x005F_, so a reader restores the text and not
  // the letter A. "_x00G1_" has no four hex digits and needs no guard.
  struct Row {
    std::string in, out;
  } rows[] = {
      {"a<b>&\"c\"", "a&lt;b&gt;&amp;&quot;c&quot;"},
      {"x\x01y\x1Fz\tq\n", "xyz\tq\n"},
      {"\xEF\xBF\xBEok\xEF\xBF\xBF", "ok"},          // U+FFFE, U+FFFF
      {"bad\xC3(byte", "bad(byte"},                   // malformed UTF-8 dropped
      {"\xED\xA0\x80lone", "lone"},                   // encoded surrogate
      {"_x0041_ stays", "_x005F_x0041_ stays"},       // would read back as "A"
      {"_x00G1_ plain", "_x00G1_ plain"},
      {"=SUM(A1)", "=SUM(A1)"},
      {"후원 \xF0\x9F\x98\x80 a_b\x7F", "후원 \xF0\x9F\x98\x80 a_b\x7F"},  // nothing to change
      {"_x", "_x"},
  };
  for (const auto& r : rows) EXPECT_EQ(cellText(r.in), r.out) << r.in;
}

TEST(XmlPieces, CellTextIsCutByUtf16UnitsNeverInsideACharacter) {
  // One unit of room is left, but the emoji needs two. It must be dropped whole, as half of it
  // would be a lone surrogate.
  std::string s(kMaxCellTextUnits - 1, 'a');
  s += "\xF0\x9F\x98\x80";  // one emoji, two UTF-16 units: does not fit
  EXPECT_EQ(cellText(s).size(), kMaxCellTextUnits - 1);
  std::string k;
  for (size_t i = 0; i < kMaxCellTextUnits + 5; ++i) k += "가";
  // Each "가" is one UTF-16 unit but three bytes in UTF-8, so the limit in units shows here as
  // three times as many bytes.
  EXPECT_EQ(cellText(k).size(), kMaxCellTextUnits * 3);
}

// Forbidden characters turn into spaces, runs of spaces shrink to one, and the ends are trimmed of
// spaces and apostrophes. The limit counts characters, not bytes, so 31 Hangul syllables fit. A
// suffix has to fit inside the limit too: with 28 allowed, " (2)" takes 4, and the name is cut to
// 24.
TEST(XmlPieces, SheetNamesAreValidAndUniqueWithoutRegardToCase) {
  struct Row {
    std::string name;
    std::vector<std::string> used;
    size_t max;
    std::string out;
  } rows[] = {
      {"a/b:c", {}, 31, "a b c"},
      {"  x  [y]  ", {}, 31, "x y"},
      {"", {}, 31, "Sheet"},
      {"'quoted'", {}, 31, "quoted"},
      {"Summary", {"summary"}, 31, "Summary (2)"},
      {"Summary", {"summary", "SUMMARY (2)"}, 31, "Summary (3)"},
      {"가나다라마바사아자차카타파하가나다라마바사아자차카타파하가나다", {}, 31,
       "가나다라마바사아자차카타파하가나다라마바사아자차카타파하가나다"},
      {"가나다라마바사아자차카타파하가나다라마바사아자차카타파하가나다라", {}, 31,
       "가나다라마바사아자차카타파하가나다라마바사아자차카타파하가나다"},
      {"가나다라마바사아자차카타파하가나다라마바사아자차카타파하", {"가나다라마바사아자차카타파하가나다라마바사아자차카타파하"}, 28,
       "가나다라마바사아자차카타파하가나다라마바사아자차 (2)"},
  };
  for (const auto& r : rows) EXPECT_EQ(uniqueSheetName(r.name, r.used, r.max), r.out) << r.name;
}

}  // namespace
