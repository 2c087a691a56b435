// Every workbook under tests/fixtures/xlsx reads to the same cell texts an
// independent reader (openpyxl) saw; see make_expected.py.
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "core/base/json.h"
#include "core/xlsx/reader.h"

namespace tb::xlsx {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty vector, not an error, so callers have to notice that
// themselves.
std::vector<uint8_t> readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), {});
}

// Drops empty cells from the end of each row, so that {"a", "", "b", ""} becomes {"a", "", "b"}.
// Inner empty cells stay, and so does a row left with no cells, which keeps row positions
// comparable.
std::vector<std::vector<std::string>> trimmedRows(const Sheet& sheet, bool date1904) {
  auto rows = sheetTexts(sheet, date1904);
  for (auto& row : rows)
    while (!row.empty() && row.back().empty()) row.pop_back();
  return rows;
}

TEST(WorkbookCorpus, ReadsLikeOpenpyxl) {
  const fs::path expectedDir = fs::path(TB_FIXTURES) / "xlsx" / "expected";
  size_t files = 0;
  for (const auto& entry : fs::directory_iterator(expectedDir)) {
    std::string stem = entry.path().stem().string();
    size_t sep = stem.find("--");
    ASSERT_NE(sep, std::string::npos) << stem;
    fs::path workbookPath = fs::path(TB_FIXTURES) / "xlsx" / stem.substr(0, sep) / (stem.substr(sep + 2) + ".xlsx");
    std::ifstream jsonIn(entry.path());
    auto expected = Json::parse(jsonIn);
    const auto bytes = readFile(workbookPath);
    auto workbook = readWorkbook(bytes);
    auto texts = readWorkbookTexts(bytes);
    ++files;
    ASSERT_EQ(texts.ok(), workbook.ok()) << workbookPath;
    if (expected.contains("openpyxlError")) {
      if (!workbook.ok()) { EXPECT_FALSE(workbook.error().empty()); }
      continue;
    }
    ASSERT_TRUE(workbook.ok()) << workbookPath << ": " << workbook.error();
    EXPECT_EQ(workbook->date1904, expected["date1904"].get<bool>()) << workbookPath;
    const auto& sheets = expected["sheets"];
    ASSERT_EQ(workbook->sheets.size(), sheets.size()) << workbookPath;
    for (size_t i = 0; i < sheets.size(); ++i) {
      const Sheet& sheet = workbook->sheets[i];
      EXPECT_EQ(sheet.name, sheets[i]["name"].get<std::string>()) << workbookPath;
      auto want = sheets[i]["rows"].get<std::vector<std::vector<std::string>>>();
      EXPECT_EQ(trimmedRows(sheet, workbook->date1904), want) << workbookPath << " sheet " << sheet.name;
      EXPECT_EQ(texts->sheets.at(i).copied(), sheetTexts(sheet, workbook->date1904)) << workbookPath << " " << sheet.name;
    }
  }
  EXPECT_GE(files, 70u);
}

// Damaged copies of real workbooks are read or refused with a message,
// never crash (the fuzz targets go further; this runs with every build).
TEST(WorkbookCorpus, DamagedCopiesAreReadOrRefused) {
  const fs::path dir = fs::path(TB_FIXTURES) / "xlsx";
  for (const char* name : {"excel-made/rich_string01.xlsx", "excel-made/date_1904_02.xlsx", "made/libreoffice_from_csv.xlsx"}) {
    auto bytes = readFile(dir / name);
    ASSERT_FALSE(bytes.empty()) << name;
    for (size_t cut = 0; cut < bytes.size(); cut += 1 + bytes.size() / 60) {
      auto wb = readWorkbook(std::span(bytes).first(cut));
      EXPECT_FALSE(wb.ok()) << name << " cut at " << cut;
      EXPECT_FALSE(wb.error().empty());
    }
    for (size_t at = 0; at < bytes.size(); at += 1 + bytes.size() / 300) {
      auto broken = bytes;
      broken[at] ^= 0x5A;
      auto wb = readWorkbook(broken);
      if (!wb.ok()) { EXPECT_FALSE(wb.error().empty()) << name << " flipped at " << at; }
    }
  }
}

}  // namespace
}  // namespace tb::xlsx
