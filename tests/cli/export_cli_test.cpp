// tallybird export end to end: the archive is written, its entries are
// printed one per line, and outside tools accept it.
#include <gtest/gtest.h>

#include "../common/outside_tools.h"

namespace {

TEST(ExportCli, WritesTheArchiveAndPrintsItsEntries) {
  auto dir = tb::testing::freshTempDir("export-cli");
  std::string fx = std::string(TB_FIXTURES) + "/outputs/";
  std::string out;
  int rc = tb::testing::runCommand(std::string(TB_CLI_PATH) + " export --state " + fx + "season_state.json --out " +
                                       (dir / "b.zip").string() + " --today 2026-10-05 --watermark copy " + fx +
                                       "donations.csv",
                                   out);
  ASSERT_EQ(rc, 0) << out;
  EXPECT_NE(out.find("BJ별_정산/하늘.xlsx\n"), std::string::npos) << out;
  EXPECT_NE(out.find("대표_시즌_최종집계.xlsx\n"), std::string::npos);
  EXPECT_NE(out.find("이체_목록.csv\n"), std::string::npos);
  std::string check;
  EXPECT_EQ(tb::testing::runCommand("unzip -t " + (dir / "b.zip").string(), check), 0) << check;
  EXPECT_EQ(tb::testing::runPython(dir, "import sys,zipfile\nz=zipfile.ZipFile(sys.argv[1])\nprint(z.testzip(), len(z.namelist()))\n",
                                   (dir / "b.zip").string(), check),
            0);
  EXPECT_EQ(check.substr(0, 5), "None ");
  std::filesystem::remove_all(dir);
}

TEST(ExportCli, MissingArgumentsShowUsage) {
  std::string out;
  EXPECT_EQ(tb::testing::runCommand(std::string(TB_CLI_PATH) + " export --out x.zip", out), 2);
  EXPECT_NE(out.find("사용법: tallybird export"), std::string::npos);
}

}  // namespace
