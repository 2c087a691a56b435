// Reading picked files and importing them: encodings, sheet and header
// choice, total rows, the totals-sheet check, merging, repeats, refusals.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "core/api/api.h"
#include "core/import/file_table.h"
#include "core/import/import_files.h"
#include "core/import/interpret.h"
#include "core/import/rows.h"
#include "core/text/decode.h"

using namespace tb::import;

namespace {

// Opens in binary mode so byte order marks, CRLF pairs and CP949 bytes reach the importer as they
// are on disk. A file that can't be opened gives an empty vector rather than an error here, so a
// wrong name shows up later as a failed expectation.
std::vector<uint8_t> fixture(const std::string& name) {
  std::ifstream in(std::string(TB_FIXTURES) + "/import/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Keeps the file bytes alive next to the PickedFile list that views them. The spans in files point
// into bytes, so a Picked has to outlive the importFiles call that uses it, and a copy's spans
// would still point at the original's buffers.
struct Picked {
  std::vector<std::vector<uint8_t>> bytes;
  std::vector<PickedFile> files;
  Picked(std::initializer_list<std::string> names) {
    for (const auto& n : names) bytes.push_back(fixture(n));
    // Runs after the first loop has loaded everything, so bytes no longer changes once spans are
    // taken. Index i matches a name to its bytes because both lists keep the order of names.
    for (size_t i = 0; i < bytes.size(); ++i)
      files.push_back({std::data(names)[i], std::nullopt, std::span<const uint8_t>(bytes[i])});
  }
};

// Imports fixtures that are expected to succeed. It uses EXPECT because gtest's ASSERT macros need
// a function returning void; after a failure the caller gets an empty ImportResult and the error
// text is in the log.
ImportResult imported(std::initializer_list<std::string> names) {
  Picked p(names);
  auto r = importFiles(p.files);
  EXPECT_TRUE(r.ok()) << (r.ok() ? "" : r.error());
  return r.ok() ? r.value() : ImportResult{};
}

// Gives the refusal's message, or an empty string when the import succeeds, so an unexpected
// success fails the comparison with a non-empty message.
std::string failure(std::vector<PickedFile> files) {
  auto r = importFiles(files);
  return r.ok() ? "" : r.error();
}

}  // namespace

TEST(Files, EncodingsDecodeToTheSameText) {
  const auto bom = tb::text::decodeText(fixture("panda_utf8_bom.csv"));
  const auto cp949 = tb::text::decodeText(fixture("panda_cp949.csv"));
  const auto utf16 = tb::text::decodeText(fixture("panda_utf16le.csv"));
  EXPECT_EQ(bom.encoding, "utf-8");
  EXPECT_EQ(cp949.encoding, "euc-kr");
  EXPECT_EQ(utf16.encoding, "utf-16le");
  // The UTF-8 mark survives decoding as the three bytes of U+FEFF at the start of the text, so
  // code that reads the first header cell has to cope with it. The CP949 text serves as the
  // reference for both other encodings.
  EXPECT_EQ(bom.text, "\xEF\xBB\xBF" + cp949.text);
  EXPECT_EQ(utf16.text, cp949.text);  // the UTF-16 mark is consumed
}

TEST(Files, LoneCsvKeepsItsTextAndCountsTotals) {
  const ImportResult r = imported({"panda_utf8_bom.csv"});
  EXPECT_EQ(r.files[0].rows, 7);
  EXPECT_EQ(r.files[0].skipped, 2);  // "합계" in the BJ column and a lone "Total"
  EXPECT_NE(r.text.find("합계"), std::string::npos);
  EXPECT_TRUE(r.rounds.empty());
  // The total lines stay in the text but are no donations.
  const FileInterpretation fi = interpret(r.text, {});
  for (const auto& p : fi.performers) EXPECT_NE(p.name, "합계");
}

TEST(Files, TotalLabels) {
  // Alone in the cell after trimming, Latin labels in any letter case; no
  // other letter folds into them and no longer cell counts.
  const std::vector<std::pair<std::string, bool>> cases = {
      {"합계", true},       {" 총합 ", true},     {"\u00a0소계\t", true}, {"TOTAL", true},
      {"Sum", true},        {"sUm", true},        {"합계 ", true},         {"", false},
      {"합계금액", false},  {"totals", false},    {"ſum", false},          {"ｓｕｍ", false},
      {"to tal", false},    {"총 합", false},     {"sum\n", true},
      {std::string(31, ' ') + "sum", false},  // longer than any label with its padding
  };
  // The "ſum" row guards against full Unicode case mapping, which upper-cases ſ to a plain S and
  // would make it a match.
  for (const auto& [cell, total] : cases) EXPECT_EQ(isTotalLabel(cell), total) << cell;
}

TEST(Files, WorkbookSheetAndHeaderChoice) {
  struct Case {
    std::string file, sheet;
  };
  for (const Case& c : {Case{"cover_sheet.xlsx", "데이터"}, Case{"header_row4.xlsx", "Sheet"},
                        Case{"weflab_totals.xlsx", "후원 리스트"}}) {
    const ImportResult r = imported({c.file});
    // Fatal, because the checks below index files[0].
    ASSERT_EQ(r.files.size(), 1u);
    EXPECT_EQ(r.files[0].sheet, c.sheet) << c.file;
    EXPECT_EQ(r.files[0].rows, 3) << c.file;
    EXPECT_EQ(r.files[0].skipped, 1) << c.file;
    // The text has to begin with the header row itself, so nothing that stands above the header in
    // a sheet may be carried over.
    EXPECT_EQ(r.text.substr(0, r.text.find('\n')), "구분,아이디,닉네임,채팅,스트리머,종류,개수,기여도,배수,등록,메모,시간");
    // The leading comma and the trailing line break pin the whole last cell: the time comes out as
    // text, with seconds, and with nothing after it.
    EXPECT_NE(r.text.find(",2025-03-01 21:05:00\n"), std::string::npos) << c.file;
  }
}

TEST(Files, TotalsSheetCheck) {
  const ImportResult r = imported({"weflab_totals.xlsx"});
  // Fatal, because the next line dereferences the summary. The reference taken there points into
  // r, which is why the result is kept in a local.
  ASSERT_TRUE(r.files[0].summary);
  const SummaryCheck& s = *r.files[0].summary;
  EXPECT_EQ(s.sheet, "스트리머별 총합");
  // Three names compared split into one match and the two mismatches listed below.
  EXPECT_EQ(s.compared, 3);
  EXPECT_EQ(s.matched, 1);
  ASSERT_EQ(s.mismatches.size(), 2u);
  EXPECT_EQ(s.mismatches[0].name, "김철수");
  // An amount added up from the rows, not a count: this workbook has just three rows. The 0 for
  // the second name means no amount was found for it in the rows.
  EXPECT_EQ(s.mismatches[0].rows, 2550);
  EXPECT_EQ(s.mismatches[1].name, "이영희");
  EXPECT_EQ(s.mismatches[1].rows, 0);
  EXPECT_EQ(s.unassignedCount, 1);
  EXPECT_EQ(s.unassignedAmount, 300);
  EXPECT_EQ(s.summaryTotal, 3900);
}

TEST(Files, StreamDonateReport) {
  const ImportResult r = imported({"streamdonate.csv"});
  EXPECT_TRUE(r.files[0].noDonorId);
  ASSERT_TRUE(r.files[0].streamDonate);
  EXPECT_EQ(r.files[0].streamDonate->platform, "panda");
  EXPECT_EQ(r.files[0].streamDonate->mix.otherCodes, std::vector<std::string>{"dallalive"});
  // The platform found in the file's own report is also raised to the result as a whole.
  EXPECT_EQ(r.sdPlatform, "panda");
}

TEST(Files, MergeRoundsAndRepeats) {
  // Picked in reverse on purpose. The merged name and the round list come out in sorted order,
  // while the per-file reports do not move.
  const ImportResult two = imported({"4회차 후원내역.csv", "3회차 후원내역.csv"});
  EXPECT_EQ(two.name, "3회차 후원내역.csv 외 1개");
  EXPECT_EQ(two.rounds, (std::vector<std::string>{"3회차", "4회차"}));
  EXPECT_EQ(two.files[0].round, "4회차");  // reports stay in pick order
  EXPECT_EQ(two.text.substr(0, two.text.find('\n')), "후원시간,후원 아이디(닉네임),후원하트,참여BJ,하트점수,기여도,기타,회차");
  // The round taken from the file name is written into the added last column of each row. The
  // empty cell before it is this row's blank 기타.
  EXPECT_NE(two.text.find("2025-03-03 20:00:00,a1(가),100,홍길동,100,1,,3회차\n"), std::string::npos);

  const ImportResult twice = imported({"3회차 후원내역.csv", "3회차 후원내역.csv"});
  ASSERT_TRUE(twice.files[1].duplicates);
  // The same file picked twice is a whole repeat, which is reported apart from within, the case
  // where one file is contained in a longer one. The later copy carries the report and the first
  // stays clean of it.
  EXPECT_TRUE(twice.files[1].duplicates->whole);
  EXPECT_FALSE(twice.files[1].duplicates->within);
  EXPECT_EQ(twice.files[1].duplicates->sameAs, "3회차 후원내역.csv");
  EXPECT_EQ(twice.files[1].duplicates->amount, 300);
  EXPECT_FALSE(twice.files[0].duplicates);

  // The shorter export sorts first but is contained in the longer one.
  const ImportResult within = imported({"방송_20250308_전반.csv", "방송_20250308_전체.csv"});
  ASSERT_TRUE(within.files[0].duplicates);
  EXPECT_TRUE(within.files[0].duplicates->within);
  EXPECT_EQ(within.files[0].duplicates->sameAs, "방송_20250308_전체.csv");
  EXPECT_EQ(within.files[1].rows, 12);
  // Both names carry the same date, yet one round is listed, with the label of the longer file
  // whose rows are kept.
  EXPECT_EQ(within.rounds, std::vector<std::string>{"2025년 3월 8일 파일 (전체)"});
}

TEST(Files, RepeatsCountAcrossFilesOnly) {
  const std::string header = "시간,아이디,금액,BJ\n";
  const std::string a = header + "t1,x,100,홍\nt1,x,100,홍\nt2,y,50,홍\n";
  const std::string b = header + "t1,x,100,홍\nt1,x,100,홍\nt1,x,100,홍\nt3,z,70,홍\n";
  auto r = importFiles({{"a.csv", a, std::nullopt}, {"b.csv", b, std::nullopt}});
  ASSERT_TRUE(r.ok());
  // a keeps both of its equal rows; b repeats two of its three and keeps one.
  EXPECT_EQ(r.value().files[0].rows, 3);
  ASSERT_TRUE(r.value().files[1].duplicates);
  EXPECT_EQ(r.value().files[1].duplicates->rows, 2);
  // Four rows less two repeats leave 2: the third t1 row, which has no partner left in a.csv, and
  // t3.
  EXPECT_EQ(r.value().files[1].rows, 2);
  EXPECT_EQ(r.value().files[1].duplicates->sameAs, "a.csv");
}

TEST(Files, OnlyFilesThatCanShareARoundRepeatEachOther) {
  const std::string header = "시간,아이디,금액,BJ\n";
  const std::string rows = "t1,x,100,홍\nt2,y,50,홍\n";
  // Against 1회차.csv, the t1 row is in the same round and repeats, while t2 is in 2회차 and stays.
  // That gives 2 + 1 = 3 rows kept.
  const std::string withRounds = "시간,아이디,금액,BJ,회차\nt1,x,100,홍,1회차\nt2,y,50,홍,2회차\n";
  struct Case {
    std::string secondName, second;
    int64_t kept;  // rows of both files
  } cases[] = {
      {"2회차.csv", header + rows, 4},      // rounds from the names differ: nothing repeats
      {"1회차_재.csv", header + rows, 2},   // the same round from the name
      {"b.csv", withRounds, 3},             // a round column meets the other file's named round
  };
  for (const auto& c : cases) {
    auto r = importFiles({{"1회차.csv", header + rows, std::nullopt}, {c.secondName, c.second, std::nullopt}});
    ASSERT_TRUE(r.ok()) << c.secondName;
    const auto& files = r.value().files;
    // Checks the sum of both files, so the test does not fix which of the two gives up its rows.
    EXPECT_EQ(files[0].rows + files[1].rows, c.kept) << c.secondName;
    // Adding the two flags counts the files with a duplicates report: exactly one when something
    // repeats, none when all four rows are kept.
    EXPECT_EQ(files[0].duplicates.has_value() + files[1].duplicates.has_value(), c.kept < 4 ? 1 : 0) << c.secondName;
  }
}

TEST(Files, Refusals) {
  // Starts with the signature of a ZIP entry, as an xlsx file does, but stops after six bytes, so
  // there is no archive to open.
  const auto broken = std::vector<uint8_t>{'P', 'K', 3, 4, 0, 0};
  const std::pair<std::string, std::string> cases[] = {
      {failure({}), "고른 파일이 없어요"},
      {failure({{"a.xlsx", "text", std::nullopt}}), "a.xlsx: 엑셀 내용을 읽지 못했어요"},
      {failure({{"b.XLSX", std::nullopt, std::span<const uint8_t>(broken)}}),
       "b.XLSX: 엑셀 파일을 열지 못했어요. 파일이 손상됐거나 엑셀(.xlsx) 형식이 아니에요. 원래 오류: "},
  };
  // Compares just the start of the message, because the third one goes on with the underlying
  // error, whose wording is not pinned here.
  for (const auto& [got, expected] : cases) EXPECT_EQ(got.substr(0, expected.size()), expected);
  Picked none{"no_amount.xlsx"};
  EXPECT_EQ(failure(none.files), "no_amount.xlsx: 후원 금액 칸이 있는 시트를 찾지 못했어요");
  // The CSV has a 후원하트 column and the workbook does not, so the refusal must name both the file
  // and the column it lacks.
  Picked mixed{"3회차 후원내역.csv", "weflab_totals.xlsx"};
  EXPECT_EQ(failure(mixed.files),
            "파일마다 칸 이름이 달라 합칠 수 없어요. weflab_totals.xlsx 에는 「후원하트」 칸이 없어요. 같은 곳에서 받은 파일끼리 넣어 주세요.");
}

TEST(Files, MergedRowsAreTheParsedMergedText) {
  // The interpretation takes the merge's rows instead of reading its text
  // again: they must be what parsing the text gives, cell for cell.
  const std::string quoted = "시간,아이디,금액,BJ,기타\n"
                             "t1,x,100,홍,\"두\n줄\"\n"
                             "t2,\"y,\"\"z\"\"\",50,홍,\" 앞뒤 \"\n"
                             "t3,w,70,,\n";
  // Moves the columns, puts a CRLF inside quotes, and adds an empty row and a total row. It has 메모
  // where the other text has 기타, and the merge must still succeed.
  const std::string reordered = "BJ,금액,아이디,시간,메모\n홍,30,v,t4,\"a\r\nb\"\n,,,,\n합계,30,,,\n";
  const std::vector<std::vector<PickedFile>> cases = {
      {{"1회차.csv", quoted, std::nullopt}, {"2회차.csv", reordered, std::nullopt}},
      {{"3회차.csv", quoted, std::nullopt}},
      {{"a.csv", reordered, std::nullopt}, {"b.csv", reordered, std::nullopt}},
  };
  for (const auto& files : cases) {
    MergedRows merged;
    auto r = importFiles(files, merged);
    ASSERT_TRUE(r.ok());
    ASSERT_TRUE(merged.table);
    // Parsing the text is the reference. A quoting or line-break slip in either path shows up as a
    // differing cell.
    EXPECT_EQ(*merged.table, parseDonationCsv(r.value().text)) << files[0].name;
    EXPECT_EQ(toJson(interpret(*merged.table, {})).dump(), toJson(interpret(r.value().text, {})).dump());

    MergedRows withoutText;
    // Has to be set before the import. The text is then left empty, but the table must not change.
    withoutText.withText = false;
    auto again = importFiles(files, withoutText);
    ASSERT_TRUE(again.ok());
    EXPECT_TRUE(again.value().text.empty());
    EXPECT_EQ(*withoutText.table, *merged.table);
  }
}

TEST(Files, SettlingFromFilesReadsThemAsReadFilesAndInterpretDo) {
  // engine.settle hands the merged rows straight to the interpretation: its
  // imported and computed equal import.readFiles, then import.interpret of
  // that text, byte for byte.
  const std::string a = "시간,아이디,금액,BJ,기타\nt1,x(엑스),100,[크루] 홍 (대표),\"두\n줄\"\nt2,\"y,\"\"z\"\"\",50,김,\n";
  // Covers a different column order, a missing 기타, a row without a BJ and a total row (30 + 20 =
  // 50) that is no donation.
  const std::string b = "BJ,금액,아이디,시간\n김,30,v,t4\n,20,w,t5\n합계,50,,\n";
  const std::vector<tb::Json> cases = {
      tb::Json::array({{{"name", "1회차.csv"}, {"text", a}}, {{"name", "2회차.csv"}, {"text", b}}}),
      tb::Json::array({{{"name", "a.csv"}, {"text", a}}}),
  };
  // Calls a command through the JSON interface with no binary input. A refused call is recorded as
  // a failure and gives a null value, so the comparisons that follow work on null.
  auto value = [](const std::string& command, const tb::Json& args) {
    std::vector<uint8_t> out;
    const tb::Json reply = tb::Json::parse(tb::api::call(command, args.dump(), {}, out));
    EXPECT_TRUE(reply.value("ok", false)) << reply.dump();
    return reply.value("value", tb::Json());
  };
  for (const auto& files : cases) {
    const tb::Json read = value("import.readFiles", {{"files", files}});
    // The representatives found while reading are passed on along with the text, as the
    // interpretation takes them as a separate argument.
    const tb::Json computed =
        value("import.interpret", {{"text", read["text"]}, {"representatives", read["representatives"]}});
    const tb::Json settled = value("engine.settle", {{"files", files}, {"include", {"imported", "computed"}}});
    EXPECT_EQ(settled["imported"].dump(), read.dump());
    EXPECT_EQ(settled["computed"].dump(), computed.dump());
    // Asked for nothing, the settlement comes with the short summary alone.
    const tb::Json brief = value("engine.settle", {{"files", files}});
    EXPECT_FALSE(brief.contains("imported"));
    EXPECT_FALSE(brief.contains("computed"));
    EXPECT_TRUE(brief["summary"].is_object());
    // What is included changes what the reply carries, not the payout itself.
    EXPECT_EQ(brief["payout"], settled["payout"]);
  }
}
