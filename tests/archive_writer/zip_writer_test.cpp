/*
 * Checks the zip writer by handing its bytes to programs that share none of its code: unzip and
 * Python's zipfile. One helper builds a fixed four-entry archive, which the tests list, extract,
 * and build twice to compare. Dates come in as text, and a separate table covers those the zip
 * format cannot hold.
 */
#include "core/archive/zip_writer.h"

#include <gtest/gtest.h>

#include "../common/outside_tools.h"

namespace {

using tb::archive::ZipMethod;
using tb::archive::ZipWriter;
using tb::archive::zipTimeOfDate;

std::vector<uint8_t> sampleArchive() {
  ZipWriter zip(zipTimeOfDate("2026-10-05"));
  std::string xml;
  // Each cell is 21 fixed bytes plus the digits of i: 2000 * 21 + 6890 = 48890, the size the
  // listing test expects.
  for (int i = 0; i < 2000; ++i) xml += "<c r=\"B" + std::to_string(i) + "\"><v>1</v></c>";
  zip.add("BJ별_정산/김하늘.xlsx", xml, ZipMethod::deflated);
  zip.add("이체_목록.csv", std::string("\xEF\xBB\xBF받는 분,종류\r\n"), ZipMethod::stored);
  // Nothing to compress, so this too must be listed with method 0 although deflate is asked for.
  zip.add("empty.txt", std::string(), ZipMethod::deflated);
  zip.add("tiny.txt", std::string("x"), ZipMethod::deflated);  // would grow: stored instead
  return zip.finish();
}

TEST(ZipWriter, OutsideToolsReadWhatWeWrite) {
  auto dir = tb::testing::freshTempDir("zipwriter");
  auto bytes = sampleArchive();
  tb::testing::writeBytes(dir / "a.zip", bytes);
  std::string output;
  EXPECT_EQ(tb::testing::runCommand("unzip -t " + (dir / "a.zip").string(), output), 0) << output;

  // Flag 0x800 marks a name as UTF-8 and prints as 2048 when set; method 8 is deflate and 0 is
  // stored. testzip reads every entry and returns None when all checksums agree.
  std::string script =
      "import sys,zipfile\n"
      "z=zipfile.ZipFile(sys.argv[1]); assert z.testzip() is None\n"
      "for i in z.infolist():\n"
      "  print(i.filename, i.flag_bits & 0x800, i.compress_type, '%04d-%02d-%02d %02d:%02d:%02d' % i.date_time, i.file_size)\n";
  ASSERT_EQ(tb::testing::runPython(dir, script, (dir / "a.zip").string(), output), 0) << output;
  EXPECT_EQ(output,
            "BJ별_정산/김하늘.xlsx 2048 8 2026-10-05 00:00:00 48890\n"
            "이체_목록.csv 2048 0 2026-10-05 00:00:00 22\n"
            "empty.txt 2048 0 2026-10-05 00:00:00 0\n"
            "tiny.txt 2048 0 2026-10-05 00:00:00 1\n");
  std::filesystem::remove_all(dir);
}

TEST(ZipWriter, UnzipExtractsKoreanNamesAsReadableFiles) {
  // Debian's unzip reads names of archives made on MS-DOS in a DOS code page
  // and gives their files no permissions when made elsewhere without modes.
  auto dir = tb::testing::freshTempDir("zipwriter-unzip");
  tb::testing::writeBytes(dir / "a.zip", sampleArchive());
  std::string output;
  ASSERT_EQ(tb::testing::runCommand("cd " + dir.string() + " && LANG=C.UTF-8 unzip -q a.zip -d out", output), 0) << output;
  for (const char* name : {"BJ별_정산/김하늘.xlsx", "이체_목록.csv"}) {
    const auto path = dir / "out" / name;
    ASSERT_TRUE(std::filesystem::exists(path)) << name;
    const auto perms = std::filesystem::status(path).permissions();
    // Masking tests one bit at a time, so the other permission bits may vary with the umask.
    EXPECT_EQ(perms & std::filesystem::perms::owner_read, std::filesystem::perms::owner_read) << name;
    EXPECT_EQ(perms & std::filesystem::perms::others_write, std::filesystem::perms::none) << name;
  }
  std::filesystem::remove_all(dir);
}

TEST(ZipWriter, SameInputAndDateGiveSameBytes) { EXPECT_EQ(sampleArchive(), sampleArchive()); }

TEST(ZipWriter, DatesOutsideTheFormatFallBackTo1980) {
  // One bad part discards the whole date: month 13 gives 1980-01-01, not 2026-01-01.
  struct Row {
    const char* iso;
    int year, month, day;
  } rows[] = {{"2026-10-05", 2026, 10, 5}, {"1979-12-31", 1980, 1, 1}, {"2026-13-01", 1980, 1, 1},
              {"not a date", 1980, 1, 1},  {"", 1980, 1, 1}};
  for (const auto& r : rows) {
    auto t = zipTimeOfDate(r.iso);
    EXPECT_EQ(t.year, r.year) << r.iso;
    EXPECT_EQ(t.month, r.month) << r.iso;
    EXPECT_EQ(t.day, r.day) << r.iso;
  }
}

}  // namespace
