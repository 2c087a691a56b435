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
  // The newline inside each searched text makes the name end its line, so a longer name that
  // merely starts the same does not match.
  EXPECT_NE(out.find("BJ별_정산/하늘.xlsx\n"), std::string::npos) << out;
  EXPECT_NE(out.find("대표_시즌_최종집계.xlsx\n"), std::string::npos);
  EXPECT_NE(out.find("이체_목록.csv\n"), std::string::npos);
  std::string check;
  EXPECT_EQ(tb::testing::runCommand("unzip -t " + (dir / "b.zip").string(), check), 0) << check;
  EXPECT_EQ(tb::testing::runPython(dir, "import sys,zipfile\nz=zipfile.ZipFile(sys.argv[1])\nprint(z.testzip(), len(z.namelist()))\n",
                                   (dir / "b.zip").string(), check),
            0);
  // The script prints testzip's result and then the entry count. None means no entry failed its
  // checksum; the count is left open.
  EXPECT_EQ(check.substr(0, 5), "None ");
  std::filesystem::remove_all(dir);
}

TEST(ExportCli, SavesOneFileAlone) {
  auto dir = tb::testing::freshTempDir("export-one");
  std::string fx = std::string(TB_FIXTURES) + "/outputs/";
  // Ends in "--state " so that each case supplies its own state path right after it.
  std::string cli = std::string(TB_CLI_PATH) + " export --today 2026-10-05 --state ";
  std::string state = fx + "season_state.json";
  // The same state with the agency's transfer marked as come back.
  std::string returned = (dir / "returned.json").string(), scratch;
  // The two paths are joined by a space and reach the script as argv[1] and argv[2]: the first is
  // read, the second written.
  ASSERT_EQ(tb::testing::runPython(dir, R"PY(
import sys, json
s = json.load(open(sys.argv[1]))
s['paid'] = {'2026 봄/시즌': {'엔터 · 별빛엔터': {'amount': 1, 'on': '2026-10-02', 'keyed': True, 'returned': '2026-10-03'}}}
json.dump(s, open(sys.argv[2], 'w'), ensure_ascii=False)
)PY", state + " " + returned, scratch), 0) << scratch;
  // Here printed is the command's whole output, while inside need only occur somewhere in the
  // saved bytes. A workbook is a zip, and zip keeps entry names uncompressed, so the sheet's path
  // can be found without unpacking it.
  struct Case {
    std::string state, options, printed, inside;
    int rc;
  } cases[] = {
      {state, "--bj-page 하늘", "하늘_BJ정산서.html\n", "<h1>하늘 정산서</h1>", 0},
      {state, "--share-page 별빛엔터 --kind agency", "별빛엔터_정산서.html\n", "소속 BJ", 0},
      {state, "--file 은행_대량이체.xlsx", "은행_대량이체.xlsx\n", "xl/worksheets/sheet1.xml", 0},
      {returned, "--retransfer", "2026_봄시즌_재이체.xlsx\n", "xl/worksheets/sheet1.xml", 0},
      {state, "--retransfer", "돌아온 이체가 없어요. 재이체 파일은 「돌아왔어요」로 표시한 곳만 담아요.\n", "", 1},
      {state, "--bj-page 하늘 --retransfer", "", "", 2},
  };
  for (const auto& c : cases) {
    std::string out;
    auto target = dir / "one.out";
    // All cases share one target. Without this, a file saved by an earlier case would make a later
    // refusal look as if it had written something.
    std::filesystem::remove(target);
    int rc = tb::testing::runCommand(cli + c.state + " --out " + target.string() + " " + c.options + " " + fx +
                                         "donations.csv",
                                     out);
    EXPECT_EQ(rc, c.rc) << c.options << out;
    // Status 2 is the case of two options that exclude each other; only its status is compared,
    // not the text printed with it.
    if (c.rc == 2) continue;
    EXPECT_EQ(out, c.printed) << c.options;
    // Status 1 means there was nothing to save: the message is checked above, and no file may
    // appear.
    if (c.rc != 0) {
      EXPECT_FALSE(std::filesystem::exists(target)) << c.options;
      continue;
    }
    auto bytes = tb::testing::readBytes(target);
    EXPECT_NE(std::string(bytes.begin(), bytes.end()).find(c.inside), std::string::npos) << c.options;
  }
  std::filesystem::remove_all(dir);
}

TEST(ExportCli, MissingArgumentsShowUsage) {
  std::string out;
  // Neither a state nor a donations file is given, so the command must stop with the usage text
  // and status 2.
  EXPECT_EQ(tb::testing::runCommand(std::string(TB_CLI_PATH) + " export --out x.zip", out), 2);
  EXPECT_NE(out.find("사용법: tallybird export"), std::string::npos);
}

}  // namespace
