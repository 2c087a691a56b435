// The outputs' commands as the interface calls them: one file of the bundle
// alone (the same bytes as inside the ZIP), the two statement pages saved
// alone and the re-transfer workbook of the transfers that came back.
#include <gtest/gtest.h>

#include <fstream>

#include "../common/outside_tools.h"
#include "core/api/api.h"
#include "core/archive/zip_reader.h"
#include "core/base/json.h"

namespace {

using namespace tb;

// The sample season's arguments (interpretation, file name, state, day).
Json seasonArgs() {
  // The fixture is shared with the parity cases, so a change to that file changes what these tests
  // see.
  std::ifstream f(std::string(TB_SOURCE_DIR) + "/tests/parity/cases/outputs/bundle-all.json");
  Json c = Json::parse(f);
  return c["args"];
}

// Keeps the two results of a call together: the JSON reply and the binary output.
struct Called {
  Json reply;
  std::vector<uint8_t> bytes;
};

// Unlike a helper that insists on success, this one returns refusals as well, so that the tests
// can check the error text.
Called callOutputs(const std::string& command, const Json& args) {
  Called c;
  c.reply = Json::parse(api::call(command, args.dump(), {}, c.bytes));
  return c;
}

// Exports the whole bundle once, then asks for single files by path and compares them with the ZIP
// entries.
TEST(OutputCommands, OneFileAloneHasTheBytesItHasInTheBundle) {
  Json args = seasonArgs();
  auto bundle = callOutputs("outputs.export", args);
  ASSERT_TRUE(bundle.reply["ok"]) << bundle.reply.dump();
  auto zip = archive::ZipReader::open(bundle.bytes);
  ASSERT_TRUE(zip.ok());
  for (const char* path : {"은행_대량이체.xlsx", "엔터별_정산서/별빛엔터.xlsx", "BJ용_정산서/하늘.html", "이체_목록.csv"}) {
    // A fresh copy for each path, so the shared arguments stay as the bundle was made from them.
    Json one = args;
    one["path"] = path;
    auto file = callOutputs("outputs.file", one);
    ASSERT_TRUE(file.reply["ok"]) << path << file.reply.dump();
    const archive::ZipEntry* entry = zip.value().find(path);
    ASSERT_NE(entry, nullptr) << path;
    EXPECT_EQ(file.bytes, zip.value().read(*entry).value()) << path;
  }
  Json one = args;
  one["path"] = "없는/파일.xlsx";
  auto missing = callOutputs("outputs.file", one);
  EXPECT_FALSE(missing.reply["ok"]);
  // An unknown path is refused with its name in the message, not answered with an empty file.
  EXPECT_EQ(missing.reply["error"], "「없는/파일.xlsx」 파일은 이 묶음에 없어요.");
}

TEST(OutputCommands, RoundLedgerShowsTheFilesRankLabels) {
  Json args = seasonArgs();
  // Labels are nested by round and then by BJ. Just one pair is set, so any other label in the
  // ledger would be wrong.
  args["computed"]["fileRanks"] = {{"1회차", {{"하늘", "부장"}}}};
  args["path"] = "회차_장부.xlsx";
  auto file = callOutputs("outputs.file", args);
  ASSERT_TRUE(file.reply["ok"]) << file.reply.dump();
  auto dir = tb::testing::freshTempDir("ledger-ranks");
  tb::testing::writeBytes(dir / "l.xlsx", file.bytes);
  std::string out;
  ASSERT_EQ(tb::testing::runPython(dir, R"PY(
import sys, openpyxl
s = openpyxl.load_workbook(sys.argv[1])['회차별 엑셀표']
print([(r[0], r[1]) for r in s.iter_rows(min_row=4, max_row=20, values_only=True) if r[1] in ('하늘', '바다 & 강')])
)PY", (dir / "l.xlsx").string(), out), 0) << out;
  // The rows run through round 1 and then round 2. 하늘 has the label in the first and none in the
  // second, so a label does not carry over to other rounds.
  EXPECT_EQ(out, "[('부장', '하늘'), (None, '바다 & 강'), (None, '하늘'), (None, '바다 & 강')]\n");
  std::filesystem::remove_all(dir);
}

// Tries two workbooks with two user agents each; the same temporary file is overwritten on every
// pass.
TEST(OutputCommands, WorkbooksUseTheWindowsFontForAWindowsUserAgent) {
  auto dir = tb::testing::freshTempDir("ua-font");
  for (const char* path : {"은행_대량이체.xlsx", "대표_시즌_최종집계.xlsx"}) {
    for (const char* agent : {"Mozilla/5.0 (Windows NT 10.0; Win64; x64)", "Mozilla/5.0 (X11; Linux x86_64)"}) {
      Json args = seasonArgs();
      args["path"] = path;
      args["userAgent"] = agent;
      auto file = callOutputs("outputs.file", args);
      ASSERT_TRUE(file.reply["ok"]) << file.reply.dump();
      tb::testing::writeBytes(dir / "w.xlsx", file.bytes);
      std::string out;
      ASSERT_EQ(tb::testing::runPython(dir, "import sys, openpyxl\nwb = openpyxl.load_workbook(sys.argv[1])\n"
                                            "print(sorted({ws['A1'].font.name for ws in wb.worksheets}))\n",
                                       (dir / "w.xlsx").string(), out),
                0)
          << out;
      // The script prints the set of fonts over all sheets, so a single name means that no sheet
      // was left with the other font.
      EXPECT_EQ(out, std::string(agent).find("Windows") != std::string::npos ? "['Malgun Gothic']\n"
                                                                               : "['Apple SD Gothic Neo']\n")
          << path << agent;
    }
  }
  std::filesystem::remove_all(dir);
}

// The file name and the heading treat the same name differently: 바다 & 강 keeps its ampersand in the
// file name, with underscores for spaces, but is escaped in the HTML.
TEST(OutputCommands, PagesSavedAloneAreNamedForTheirRecipient) {
  Json args = seasonArgs();
  struct Case {
    std::string command, name, kind, file, mark;
  } cases[] = {
      {"outputs.bjPage", "하늘", "", "하늘_BJ정산서.html", "<h1>하늘 정산서</h1>"},
      {"outputs.bjPage", "바다 & 강", "", "바다_&_강_BJ정산서.html", "<h1>바다 &amp; 강 정산서</h1>"},
      {"outputs.sharePage", "별빛엔터", "agency", "별빛엔터_정산서.html", "소속 BJ 1명"},
      // A person paid directly gets the streamer page.
      {"outputs.sharePage", "바다 & 강", "", "바다_&_강_정산서.html", "<div class=\"sub\">받을 금액</div>"},
  };
  for (const auto& c : cases) {
    Json a = args;
    a["name"] = c.name;
    // An empty kind is left out of the call altogether, which also covers the case where the
    // command has to do without it.
    if (!c.kind.empty()) a["kind"] = c.kind;
    auto got = callOutputs(c.command, a);
    ASSERT_TRUE(got.reply["ok"]) << c.name << got.reply.dump();
    EXPECT_EQ(got.reply["value"]["name"], c.file);
    EXPECT_EQ(got.reply["value"]["mime"], "text/html;charset=utf-8");
    std::string html(got.bytes.begin(), got.bytes.end());
    EXPECT_NE(html.find(c.mark), std::string::npos) << c.name;
    EXPECT_NE(html.find("2026년 10월 5일에 만들었어요"), std::string::npos);
  }
  Json a = args;
  a["name"] = "별빛엔터";
  // The name exists, but as an agency. Name and kind must both match for a recipient to be found.
  a["kind"] = "individual";
  auto wrongKind = callOutputs("outputs.sharePage", a);
  EXPECT_EQ(wrongKind.reply["error"],
            "「별빛엔터」은(는) 이체 목록에 없어요. 이체할 돈이 있는 곳만 확인용 페이지를 만들 수 있어요.");
  a["name"] = "MC 아닌 사람";
  EXPECT_EQ(callOutputs("outputs.bjPage", a).reply["error"], "「MC 아닌 사람」은(는) BJ 지급 목록에 없어요.");
}

// Goes from no marks, to marks under another period, to the right period, changing the same
// arguments step by step, so the order of these blocks matters.
TEST(OutputCommands, RetransferHoldsOnlyTheReturnedTransfersOfThisPeriod) {
  Json args = seasonArgs();
  auto none = callOutputs("outputs.retransfer", args);
  EXPECT_FALSE(none.reply["ok"]);
  EXPECT_EQ(none.reply["error"], "돌아온 이체가 없어요. 재이체 파일은 「돌아왔어요」로 표시한 곳만 담아요.");

  // The returned date is what sets this mark apart from the one for 바다 & 강 below, which was sent
  // and keyed but did not come back.
  Json returned{{"amount", 1}, {"on", "2026-10-02"}, {"keyed", true}, {"returned", "2026-10-03"}};
  // Marked under another period: not this settlement's.
  args["state"]["paid"] = {{"2026 봄/시즌 · 1회차", {{"엔터 · 별빛엔터", returned}}}};
  EXPECT_FALSE(callOutputs("outputs.retransfer", args).reply["ok"]);

  // The key joins the season and all its rounds. The key before named round 1 alone and therefore
  // did not match.
  args["state"]["paid"] = {{"2026 봄/시즌 · 1회차 · 2회차",
                            {{"엔터 · 별빛엔터", returned},
                             {"바다 & 강", {{"amount", 1}, {"on", "2026-10-02"}, {"keyed", true}}}}}};
  auto got = callOutputs("outputs.retransfer", args);
  ASSERT_TRUE(got.reply["ok"]) << got.reply.dump();
  EXPECT_EQ(got.reply["value"]["name"], "2026_봄시즌_재이체.xlsx");
  EXPECT_EQ(got.reply["value"]["recipients"], Json::array({"엔터 · 별빛엔터"}));

  auto dir = tb::testing::freshTempDir("retransfer");
  tb::testing::writeBytes(dir / "r.xlsx", got.bytes);
  std::string out;
  ASSERT_EQ(tb::testing::runPython(dir, R"PY(
import sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
for r in wb['대량이체'].iter_rows(min_row=2, values_only=True): print(r[4], r[6], r[7])
c = wb['확인']
print(c['A2'].value, c['B2'].value)
)PY", (dir / "r.xlsx").string(), out), 0) << out;
  // The first line is the one transfer row, whose values are left open. Cutting at the first line
  // break also proves that there is just one: a second row would stay in front of the expected
  // text.
  EXPECT_EQ(out.substr(out.find('\n') + 1), "다시 보낼 곳 (돌아온 이체) 1\n");
  EXPECT_EQ(out.find("바다"), std::string::npos) << out;
  std::filesystem::remove_all(dir);

  // The period can be named outright.
  args["period"] = "다른 기간";
  // A period passed in takes the place of the derived one. The marks above are still there, but
  // none is filed under this name, so the call is refused.
  EXPECT_FALSE(callOutputs("outputs.retransfer", args).reply["ok"]);
}

TEST(OutputCommands, FilesSentWithTheCallAreRefusedOnlyWhenUnusable) {
  // Several round files are merged without writing their text; the file
  // check must count their rows, not find the missing text empty.
  const std::string rows = "2026-11-01 20:00,별빛(별빛),하늘,1000\n2026-11-01 20:01,달빛(달빛),바다,500\n";
  const std::string withDonor = "후원일시,후원 아이디(닉네임),BJ,후원금액\n" + rows;
  // The same rows under a header that calls the donor column 메모, so only the heading can be the
  // reason for the refusal.
  const std::string noDonor = "후원일시,메모,BJ,후원금액\n" + rows;
  struct Case {
    const char* name;
    std::vector<std::string> texts;  // one file per round
    std::string error;               // empty: the bundle is made
  } cases[] = {
      {"one file", {withDonor}, ""},
      {"two rounds merged", {withDonor, withDonor}, ""},
      {"one file, no donor column", {noDonor}, "후원자와 금액 칸을 찾지 못했어요"},
      {"two rounds, no donor column", {noDonor, noDonor}, "후원자와 금액 칸을 찾지 못했어요"},
      {"header alone", {"후원일시,후원 아이디(닉네임),BJ,후원금액\n"}, "후원 행을 하나도 읽지 못해"},
  };
  for (const auto& c : cases) {
    Json files = Json::array();
    // Each text becomes a file with its own round number in the name, from 1회차 upwards, so two
    // texts arrive as two rounds.
    for (size_t i = 0; i < c.texts.size(); ++i)
      files.push_back({{"name", "가을시즌 " + std::to_string(i + 1) + "회차.csv"}, {"text", c.texts[i]}});
    Json args{{"files", files},
              {"today", "2026-11-05"},
              {"state", {{"v", 2}, {"enabled", true}, {"config", {{"season", "가을"}, {"unitKrw", 1}, {"defaultRatePct", 60}}}}}};
    auto got = callOutputs("outputs.export", args);
    if (c.error.empty()) {
      EXPECT_TRUE(got.reply["ok"]) << c.name << got.reply.dump();
    } else {
      // Has to hold before the error text is read, because a successful reply would have none to
      // search.
      ASSERT_FALSE(got.reply["ok"]) << c.name;
      // Compares a fragment, which leaves the rest of the message free to change.
      EXPECT_NE(got.reply["error"].get<std::string>().find(c.error), std::string::npos) << c.name << got.reply.dump();
    }
  }
}

}  // namespace
