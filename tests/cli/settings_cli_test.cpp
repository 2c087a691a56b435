// tallybird settings: a bundle sealed and opened back through the command,
// the password from the environment or the first input line, and refusals
// that leave an existing file untouched.
#include <gtest/gtest.h>

#include <algorithm>

#include "../common/outside_tools.h"

namespace {

using tb::testing::readBytes;
using tb::testing::runCommand;
using tb::testing::writeText;

// Two entries in the list, which is why the sealed file must say "workspaces": 2.
const std::string kBundle =
    R"({"v":2,"active":"a","list":[{"id":"a","name":"기본"},{"id":"b","name":"B팀"}],"states":{}})";
const std::string kCli = TB_CLI_PATH;

std::string fileText(const std::filesystem::path& p) {
  auto bytes = readBytes(p);
  return {bytes.begin(), bytes.end()};
}

TEST(SettingsCli, SealsAndOpensBackWithThePasswordFromEitherPlace) {
  auto dir = tb::testing::freshTempDir("settings-cli");
  writeText(dir / "bundle.json", kBundle + "\n");
  const auto out = (dir / "정산설정_2026-12-15.json").string();
  std::string output;
  // Sealed with the password on the first input line, spaces in it kept.
  writeText(dir / "input.txt", " 보관 비밀번호 123 \n" + kBundle + "\n");
  // The first input line is the password and the rest is the bundle. The quotes around the path
  // are for the shell.
  ASSERT_EQ(runCommand(kCli + " settings seal --out '" + out + "' < " + (dir / "input.txt").string(), output), 0) << output;
  EXPECT_NE(fileText(out).find("\"app\": \"tallybird\""), std::string::npos);
  EXPECT_NE(fileText(out).find("\"workspaces\": 2"), std::string::npos);
  EXPECT_NE(fileText(out).find("\"iter\": 600000"), std::string::npos);
  // The line ends in CRLF this time. The ending must be dropped but the outer spaces kept, or the
  // password would differ from the one used to seal.
  ASSERT_EQ(runCommand("printf ' 보관 비밀번호 123 \\r\\n' | " + kCli + " settings open '" + out + "'", output), 0) << output;
  EXPECT_EQ(output, kBundle + "\n");
  // With /dev/null as input there is no first line to read, so the password can only come from the
  // environment.
  ASSERT_EQ(runCommand("TALLYBIRD_PASSWORD=' 보관 비밀번호 123 ' " + kCli + " settings open '" + out + "' < /dev/null", output), 0)
      << output;
  EXPECT_EQ(output, kBundle + "\n");
  std::filesystem::remove_all(dir);
}

TEST(SettingsCli, RefusalsSayWhyAndOverwriteNothing) {
  auto dir = tb::testing::freshTempDir("settings-cli-refuse");
  const auto good = dir / "good.json";
  std::string output;
  ASSERT_EQ(runCommand("printf '%s\\n%s' 'password-123' '" + kBundle + "' | " + kCli + " settings seal --out " + good.string(),
                       output),
            0)
      << output;
  const std::string goodText = fileText(good);
  // Half of a properly sealed file, so it starts well and breaks off inside the JSON.
  writeText(dir / "cut.json", goodText.substr(0, goodText.size() / 2));
  writeText(dir / "other.json", R"({"name":"another program"})");
  const std::string env = "TALLYBIRD_PASSWORD=password-123 ";
  // Each message is compared whole, final newline included. The short password has 9 characters,
  // one below the minimum of 10, and the last two cases aim their output at good.json, which
  // already exists.
  struct Case {
    std::string name, command, message;
  } cases[] = {
      {"wrong password", "TALLYBIRD_PASSWORD=password-124 " + kCli + " settings open " + good.string(),
       "good.json: 비밀번호가 맞지 않아요\n"},
      {"cut file", env + kCli + " settings open " + (dir / "cut.json").string(),
       "cut.json: 파일을 읽지 못했어요. 원래 오류: 파일이 중간에 끊겼어요\n"},
      {"another program's file", env + kCli + " settings open " + (dir / "other.json").string(),
       "other.json: Tallybird 설정 파일이 아니에요\n"},
      {"missing file", env + kCli + " settings open " + (dir / "none.json").string(), (dir / "none.json").string() + ": 파일을 열지 못했어요.\n"},
      {"short password", "printf 'short' | TALLYBIRD_PASSWORD=123456789 " + kCli + " settings seal --out " + good.string(),
       "10자 이상으로 정해 주세요\n"},
      {"not a bundle", "printf 'not json' | " + env + kCli + " settings seal --out " + good.string(), "보관함 내용을 읽지 못했어요\n"},
  };
  for (const auto& c : cases) {
    // Only the error text, on standard error, with exit status 1.
    const int rc = runCommand("{ " + c.command + " 2>&1 >/dev/null; }", output);
    // Folds the status into the compared text: any status but 1 yields "exit N: ..." and fails
    // with both the status and the output on show.
    EXPECT_EQ(rc == 1 ? output : "exit " + std::to_string(rc) + ": " + output, c.message) << c.name;
  }
  EXPECT_EQ(fileText(good), goodText) << "refused seals leave the earlier file";
  std::vector<std::string> left;
  for (const auto& e : std::filesystem::directory_iterator(dir)) left.push_back(e.path().filename());
  // Directory iteration has no fixed order, so the names are sorted before comparing.
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"cut.json", "good.json", "other.json"})) << "no temporary file is left";
  // A missing file argument is a usage error, status 2, unlike the refusals above with 1.
  EXPECT_EQ(runCommand(kCli + " settings open", output), 2);
  std::filesystem::remove_all(dir);
}

}  // namespace
