// Hostile and careless inputs through the whole command: each is either read
// correctly or refused with a Korean message and a failing exit status, under
// process limits on memory and CPU time that a runaway read would break.
#include <gtest/gtest.h>

#include "../archive/zip_builder.h"
#include "../common/outside_tools.h"

namespace {

namespace fs = std::filesystem;

const std::string kHeader = "후원일시,후원 아이디(닉네임),BJ,후원금액\n";
const std::string kState = R"({"v":2,"enabled":true,"config":{"season":"가을","unitKrw":1,"defaultRatePct":60}})";

std::string repeat(const std::string& s, size_t n) {
  std::string out;
  out.reserve(s.size() * n);
  while (n-- > 0) out += s;
  return out;
}

std::string rows(const std::string& bj, const std::string& amount, size_t n) {
  return repeat("2026-11-01 20:00,별빛," + bj + "," + amount + "\n", n);
}

// A workbook of a few kilobytes whose cells would expand to gigabytes: one
// 32,767-character shared string shown by 75,000 cells.
std::vector<uint8_t> sharedStringBomb() {
  const std::string rels = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
  std::string sheet = "<worksheet><sheetData><row><c t=\"inlineStr\"><is><t>BJ</t></is></c>"
                      "<c t=\"inlineStr\"><is><t>후원금액</t></is></c></row>";
  for (int r = 0; r < 7500; ++r) sheet += "<row>" + repeat("<c t=\"s\"><v>0</v></c>", 10) + "</row>";
  sheet += "</sheetData></worksheet>";
  using tb::testing::storedPart;
  return tb::testing::buildZip({
      storedPart("_rels/.rels", "<Relationships><Relationship Id=\"r\" Type=\"" + rels +
                                    "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"),
      storedPart("xl/workbook.xml", "<workbook xmlns:r=\"x\"><sheets><sheet name=\"a\" sheetId=\"1\" r:id=\"rId1\"/>"
                                    "</sheets></workbook>"),
      storedPart("xl/_rels/workbook.xml.rels",
                 "<Relationships><Relationship Id=\"rId1\" Type=\"" + rels +
                     "/worksheet\" Target=\"worksheets/sheet1.xml\"/><Relationship Id=\"rId2\" Type=\"" + rels +
                     "/sharedStrings\" Target=\"sharedStrings.xml\"/></Relationships>"),
      storedPart("xl/worksheets/sheet1.xml", sheet),
      storedPart("xl/sharedStrings.xml", "<sst><si><t>" + std::string(32767, 'x') + "</t></si></sst>"),
  });
}

// The CLI under a 1 GiB address space and 20 s of CPU: a refusal that had to
// read its way into the input to fail would be killed instead.
int runLimited(const std::string& args, std::string& out) {
  return tb::testing::runCommand("prlimit --as=1073741824 --cpu=20 -- " + std::string(TB_CLI_PATH) + " " + args, out);
}

struct Case {
  const char* name;
  std::string donations;             // written as d.csv
  std::string state;                 // written as s.json
  std::string args;                  // after "export --state s.json --out o.zip", before d.csv
  int rc;
  std::string message;               // expected in the output
  bool writes;                       // o.zip (or the named input) is written
};

TEST(HostileInput, ExportReadsOrRefusesAndSays) {
  const std::string good = kHeader + rows("하늘", "1000", 3) + rows("바다", "500", 2);
  const std::string utf8Damaged = kHeader + rows("하늘", "1000", 3) + "2026-11-01 20:00,\xFF\xFE,바다,500\n";
  const Case cases[] = {
      {"plain", good, kState, "", 0, "BJ별_정산/하늘.xlsx", true},
      // Exponent amounts are read whole: 1.5E+03 is 1,500 won, not 1.
      {"exponent", kHeader + rows("하늘", "1.5E+03", 1), kState, "--bj-page 하늘", 0, "하늘_BJ정산서.html", true},
      // Sums that would wrap are refused before anything adds them up.
      {"wrapping-total", kHeader + rows("하늘", "1000000000000000", 100), kState, "", 1, "한도(100,000,000,000,000원)", false},
      // One damaged byte keeps the file UTF-8: every row stays, the damage is said.
      // Honest totals carried past the limit by the unit price.
      {"unit-price", kHeader + rows("하늘", "1000000000", 10),
       R"({"v":2,"enabled":true,"config":{"season":"가을","unitKrw":1000000000,"defaultRatePct":60}})", "", 1,
       "원으로 바꾼 합계가 한도", false},
      {"damaged-utf8", utf8Damaged, kState, "", 0, "U+FFFD", true},
      {"no-rows", kHeader + rows("하늘", "abc", 3), kState, "", 1, "후원 행을 하나도 읽지 못해", false},
      {"state-not-json", good, "이건 JSON이 아니에요", "", 1, "JSON 형식이 아니거나", false},
      {"state-truncated", good, kState.substr(0, kState.size() / 2), "", 1, "중간에 잘린", false},
      {"state-not-object", good, "[1,2]", "", 1, "JSON 객체", false},
      // Past the named limits: refused at once, the limit in the message.
      {"too-many-columns", repeat("열,", 20000) + "후원금액\n" + repeat("1,", 20000) + "1\n", kState, "", 1,
       "열이 너무 많아요 (최대 16,384열)", false},
      {"too-many-rows", kHeader + repeat("1\n", 1048576), kState, "", 1, "행이 너무 많아요 (최대 1,048,576행)", false},
      {"too-many-cells", repeat(repeat(",", 16383) + "\n", 1000), kState, "", 1, "칸이 너무 많아요 (최대 16,000,000칸)",
       false},
      {"too-long-field", kHeader + "2026-11-01,\"" + std::string(300000, 'x') + "\",하늘,1000\n", kState, "", 1,
       "한 칸의 글자가 너무 길어요 (최대 262,136바이트)", false},
  };
  for (const auto& c : cases) {
    auto dir = tb::testing::freshTempDir(std::string("hostile-") + c.name);
    tb::testing::writeText(dir / "d.csv", c.donations);
    tb::testing::writeText(dir / "s.json", c.state);
    std::string out;
    const int rc = runLimited("export --today 2026-11-05 --state " + (dir / "s.json").string() + " --out " +
                                  (dir / "o.zip").string() + " " + c.args + " " + (dir / "d.csv").string(),
                              out);
    EXPECT_EQ(rc, c.rc) << c.name << "\n" << out;
    EXPECT_NE(out.find(c.message), std::string::npos) << c.name << "\n" << out;
    EXPECT_EQ(fs::exists(dir / "o.zip"), c.writes) << c.name;
    if (std::string(c.name) == "exponent") {
      auto page = tb::testing::readBytes(dir / "o.zip");
      EXPECT_NE(std::string(page.begin(), page.end()).find("1,500"), std::string::npos) << "1.5E+03 is 1,500 won";
    }
    fs::remove_all(dir);
  }
}

TEST(HostileInput, ExportNeverOverwritesAnInput) {
  auto dir = tb::testing::freshTempDir("hostile-out");
  const std::string donations = kHeader + rows("하늘", "1000", 2);
  tb::testing::writeText(dir / "d.csv", donations);
  tb::testing::writeText(dir / "s.json", kState);
  fs::create_directories(dir / "sub");
  const std::string csv = (dir / "d.csv").string(), state = (dir / "s.json").string();
  // The same files under other spellings of their paths.
  const std::string outs[] = {csv, state, (dir / "sub" / ".." / "d.csv").string(), (dir / "." / "s.json").string()};
  for (const auto& o : outs) {
    std::string out;
    EXPECT_EQ(runLimited("export --state " + state + " --out " + o + " " + csv, out), 2) << o << out;
    EXPECT_NE(out.find("같은 파일이에요"), std::string::npos) << out;
  }
  auto after = tb::testing::readBytes(dir / "d.csv");
  EXPECT_EQ(std::string(after.begin(), after.end()), donations);
  auto stateAfter = tb::testing::readBytes(dir / "s.json");
  EXPECT_EQ(std::string(stateAfter.begin(), stateAfter.end()), kState);
  fs::remove_all(dir);
}

// The readers' limits hold for every command that reads donation files, and
// a file far past one (a million header columns, a workbook repeating one long
// text) is refused before anything is built from it.
TEST(HostileInput, EveryReadingCommandRefusesOversizedFilesAtOnce) {
  auto dir = tb::testing::freshTempDir("hostile-wide");
  const std::string wide = (dir / "wide.csv").string(), tall = (dir / "tall.csv").string();
  tb::testing::writeText(dir / "wide.csv", repeat("열,", 999999) + "후원금액\n" + repeat("1,", 999999) + "1\n");
  tb::testing::writeText(dir / "tall.csv", kHeader + repeat("2026-11-01 20:00,별빛,하늘,1\n", 1048576));
  tb::testing::writeBytes(dir / "bomb.xlsx", sharedStringBomb());
  tb::testing::writeText(dir / "s.json", kState);
  const std::string state = (dir / "s.json").string();
  const struct {
    std::string file, message;
  } files[] = {{wide, "열이 너무 많아요 (최대 16,384열)"},
               {tall, "행이 너무 많아요 (최대 1,048,576행)"},
               {(dir / "bomb.xlsx").string(), "시트의 글자가 너무 많아요 (통합 문서 전체 최대 256MiB)"}};
  for (const auto& f : files) {
    for (const std::string& command : std::vector<std::string>{"inspect", "inspect --rows", "settle --state " + state,
                                      "settle --rows --state " + state}) {
      std::string out;
      EXPECT_EQ(runLimited(command + " " + f.file, out), 1) << command << " " << f.file << out;
      EXPECT_NE(out.find(f.message), std::string::npos) << command << " " << f.file << out;
    }
  }
  fs::remove_all(dir);
}

TEST(HostileInput, OtherCommandsRefuseAnUnreadableState) {
  auto dir = tb::testing::freshTempDir("hostile-state");
  tb::testing::writeText(dir / "s.json", "{\"v\":2,\"config\":{\"season\":");
  tb::testing::writeText(dir / "d.csv", kHeader + rows("하늘", "1000", 1));
  const std::string state = (dir / "s.json").string();
  for (const std::string& args : {"settle --state " + state + " " + (dir / "d.csv").string(),
                                 "calendar --today 2026-11-05 --state " + state, "state " + state}) {
    std::string out;
    EXPECT_EQ(runLimited(args, out), 1) << args << out;
    EXPECT_NE(out.find("정산 설정 파일을 읽지 못했어요"), std::string::npos) << args << out;
  }
  fs::remove_all(dir);
}

}  // namespace
