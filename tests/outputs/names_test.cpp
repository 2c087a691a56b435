/*
 * Checks how free text such as season titles and payee names becomes file names, archive paths,
 * document numbers, sheet names and page headers. The naming functions are called directly with
 * literal inputs, and their exact outputs are compared. DocumentNumbers and UsedPaths remember
 * earlier calls, so the order of calls inside those tests decides the numbers expected. The bundle
 * test shows the same numbering of colliding paths applied while a ZIP is built, and the style
 * tests work on workbooks made in memory.
 */
#include <gtest/gtest.h>

#include "core/outputs/bundle_zip.h"
#include "core/outputs/file_names.h"
#include "core/outputs/house_style.h"

namespace {

using namespace tb::outputs;

TEST(FileNames, SafeFileName) {
  struct Row {
    std::string in, out;
  } rows[] = {
      {"시즌 / 1", "시즌_1"},  // slash removed, the space run left becomes one "_"
      {"a\\b:c*d?e\"f<g>h|i", "abcdefghi"},
      {"  앞뒤  ", "_앞뒤_"},
      {"///", "미지정"},
      {"", "미지정"},
      {"가나다라마바사아자차카타파하가나다라마바사아자차카타파하가나다라마바사아자차", "가나다라마바사아자차카타파하가나다라마바사아자차카타파하가나다라마바사아"},
      {"tab\tand\u3000ideographic", "tab_and_ideographic"},
      // Names that are devices on Windows, hidden on Unix, or look like others.
      {"CON", "CON_"},          {"nul.txt", "nul_.txt"},     {"Com1", "Com1_"},
      {"LPT9", "LPT9_"},        {"CONSOLE", "CONSOLE"},      {"COM", "COM"},
      {"..", "미지정"},          {".숨김", "숨김"},            {"끝.", "끝"},
      {"a\u202Egnp.exe", "agnp.exe"},                       // right-to-left override
      {"하\u200B늘\u2066", "하늘"},                          // zero-width space, isolate
      {"\xEF\xBB\xBF" "별\x01\x1F", "_별"},  // U+FEFF is white space, as in patterns
  };
  // The long name goes from 38 characters to 36. The cut counts characters, not bytes, so no
  // Hangul syllable is split.
  for (const auto& r : rows) EXPECT_EQ(safeFileName(r.in), r.out) << r.in;
}

TEST(FileNames, ZipNameAndExportTitle) {
  EXPECT_EQ(zipName("후원내역.csv", ""), "정산_후원내역.zip");
  EXPECT_EQ(zipName("후원내역.csv", "봄 시즌 / 2부"), "정산_봄_시즌_2부.zip");
  // Just the last extension is dropped, and a season of nothing but spaces counts as none.
  EXPECT_EQ(zipName("a.b.csv", "  "), "정산_a.b.zip");
  EXPECT_EQ(exportTitle("후원내역.xlsx", ""), "후원내역");
  // A title is trimmed but keeps its inner space, unlike the zip name, where spaces become
  // underscores.
  EXPECT_EQ(exportTitle("후원내역.xlsx", " 봄 시즌 "), "봄 시즌");
}

TEST(FileNames, DocumentNumbersRunInKeyOrderAndKeepTheirNumber) {
  DocumentNumbers n("2026-10-05");
  n.assign("bj:가");
  n.assign("bj:나");
  n.assign("ag:엔터");
  // Assigning a known key again must not use up a number or change the one it has.
  n.assign("bj:가");
  EXPECT_EQ(n.of("bj:가"), "정산-2610-0001");
  EXPECT_EQ(n.of("bj:나"), "정산-2610-0002");
  EXPECT_EQ(n.of("ag:엔터"), "정산-2610-0003");
  EXPECT_EQ(n.of("bj:없음"), "");
  // A date that isn't in dashed form gives 0000 for the year and month. The next case shows that
  // four digits is a minimum width, not a limit.
  EXPECT_EQ(documentNumber("2026/10/05", 12), "정산-0000-0012");
  EXPECT_EQ(documentNumber("2026-01-31", 10000), "정산-2601-10000");
}

TEST(FileNames, UniquePathsInsertTheNumberBeforeTheExtension) {
  UsedPaths used;
  for (const char* p : {"BJ별_정산/가.xlsx", "BJ별_정산/가 (2).xlsx", "README", "a.b/c", "BJ별_정산/Sky.xlsx"})
    EXPECT_EQ(used.claim(p), p);
  // The plain name and "(2)" are both claimed by the loop above, so the first free number is 3.
  EXPECT_EQ(used.claim("BJ별_정산/가.xlsx"), "BJ별_정산/가 (3).xlsx");
  EXPECT_EQ(used.claim("README"), "README (2)");
  // The dot belongs to the folder, not to an extension, so the number goes at the end.
  EXPECT_EQ(used.claim("a.b/c"), "a.b/c (2)");
  EXPECT_EQ(used.claim("BJ별_정산/나.xlsx"), "BJ별_정산/나.xlsx");
  // Only letter case apart: one file where names ignore case.
  EXPECT_EQ(used.claim("BJ별_정산/sky.xlsx"), "BJ별_정산/sky (2).xlsx");
  // Folder and extension case are ignored too when looking for a clash, but the path returned
  // keeps the caller's spelling.
  EXPECT_EQ(used.claim("bj별_정산/SKY.XLSX"), "bj별_정산/SKY (3).XLSX");
  // A numbered name the bundle already holds is passed over, whatever its case.
  EXPECT_EQ(used.claim("readme (3)"), "readme (3)");
  EXPECT_EQ(used.claim("README"), "README (4)");
}

TEST(BundleZip, CollidingPathsGetNumbers) {
  auto zip = buildZip({{"BJ별_정산/가.xlsx", {1}}, {"BJ별_정산/가.xlsx", {2}}, {"이체_목록.csv", {3}}}, "2026-10-05");
  EXPECT_EQ(zip.paths, (std::vector<std::string>{"BJ별_정산/가.xlsx", "BJ별_정산/가 (2).xlsx", "이체_목록.csv"}));
  // The same files and date must give the same bytes, so nothing in the archive may depend on when
  // it is built.
  EXPECT_EQ(zip.bytes, buildZip({{"BJ별_정산/가.xlsx", {1}}, {"BJ별_정산/가.xlsx", {2}}, {"이체_목록.csv", {3}}},
                                "2026-10-05")
                           .bytes);
}

TEST(HouseStyle, TitlesDatesAndSheetNames) {
  EXPECT_EQ(spacedTitle("지급명세서"), "지 급 명 세 서");
  EXPECT_EQ(spacedTitle(" 시즌 최종 집계표"), "시 즌 최 종 집 계 표");
  EXPECT_EQ(koreanLongDate("2026-03-07"), "2026년 3월 7일");
  EXPECT_EQ(koreanLongDate("soon"), "");
  // 30 characters with a slash: the slash becomes a space, the name is cut to 28.
  std::string thirty = "가나다라마바사아자차카타파하/가나다라마바사아자차카타파하가";
  std::string first = groupSheetName(thirty, {});
  EXPECT_EQ(first, "가나다라마바사아자차카타파하 가나다라마바사아자차카타파");
  // The suffix " (2)" takes 4 of the 28 characters, so the name itself is cut to 24.
  EXPECT_EQ(groupSheetName(thirty, {first}), "가나다라마바사아자차카타파하 가나다라마바사아자 (2)");
  EXPECT_EQ(groupSheetName(" ? ", {}), "미지정");
}

TEST(HouseStyle, WatermarkDoublesAmpersands) {
  auto book = newWorkbook();
  book.addSheet("a");
  book.addSheet("b");
  applyWatermark(book, "R&D");
  // In a header, & starts a code and && prints one ampersand. Left single, the "&D" in "R&D" would
  // print the current date.
  for (const auto& s : book.sheets) EXPECT_EQ(s.oddHeader, "&C&\"-,Bold\"&18&K9CA3AFR&&D");
}

TEST(HouseStyle, NotesGrowWithTheirLength) {
  auto book = newWorkbook();
  auto& s = book.addSheet("a");
  int next = notesBlock(s, 10, 3, {"짧은 메모", "※ " + std::string(200, 'x')}, 90);
  // Two notes from row 10 fill rows 10 and 11, so the next free row is 12.
  EXPECT_EQ(next, 12);
  EXPECT_EQ(s.textOf(*s.find(10, 1)), "※ 짧은 메모");
  EXPECT_EQ(*s.row(10).height, 18);  // one line: 13 + 5
  EXPECT_EQ(*s.row(11).height, 3 * 13 + 5);  // 202 characters over 90 a line
}

}  // namespace
