// Manager report, round ledger and group workbook read back with openpyxl.
#include <gtest/gtest.h>

#include "../common/outside_tools.h"
#include "core/outputs/group_workbook.h"
#include "core/outputs/manager_report.h"
#include "core/outputs/round_ledger.h"
#include "core/xlsx/writer.h"

namespace {

using namespace tb;
using namespace tb::outputs;

import::DonationRow donation(std::string group, std::string round, std::string id, int64_t amount, std::string source) {
  import::DonationRow r;
  r.group = std::move(group);
  // The id is copied, not moved, because the next line still builds the nickname from it.
  r.subjectId = id;
  r.subjectNick = id + "닉";
  r.amount = amount;
  // Twice the amount, so a column that shows the wrong one of the two figures cannot pass by luck.
  r.amount2 = amount * 2;
  r.source = std::move(source);
  // An empty round adds no key at all, so the row counts as having no round column rather than a
  // blank one.
  if (!round.empty()) r.passthrough["회차"] = round;
  r.timestamp = "2026-03-07 21:00";
  return r;
}

import::GroupResult groups() {
  import::GroupResult res;
  import::Group a;
  // A slash is not allowed in an Excel sheet name. The report test expects the sheet to be called
  // 하늘 별 while the overview cell and its link text keep 하늘/별.
  a.name = "하늘/별";
  // These figures are typed in, not computed, and have to agree by hand with the sources and
  // donors below: 2 + 1 donations, 200 + 100 = 300 and 400 + 200 = 600.
  a.count = 3;
  a.uniqueSubjects = 2;
  a.totalAmount = 300;
  a.totalAmount2 = 600;
  a.bySource["웹"] = {200, 400, 2};
  a.bySource["계좌"] = {100, 200, 1};
  import::Donor d{1, "=cmd|' /C calc'!A0", "", 200, 400, 2, {}, 66.67};
  d.bySource["웹"] = 200;
  // The first donor has an id that starts with an equals sign and an empty nickname. The report
  // test expects that id, unchanged, in both the id and the nickname cell.
  a.donors.push_back(d);
  import::Donor e{2, "u2", "둘째", 100, 200, 1, {}, 33.33};
  e.bySource["계좌"] = 100;
  a.donors.push_back(e);
  import::Group b;
  b.name = "미지정";
  b.isUnassigned = true;
  res.groups = {a, b};
  res.totals = {3, 2, 300, 600, 2};
  // The sheet does not keep this field order: the source row number 7 comes first here but is read
  // back from the fifth column, after the amount.
  res.issues.push_back({7, "음수보정", "하늘/별", "u2", -50, "점수가 음수"});
  return res;
}

// Saves the book with a fixed date, loads it in Python as wb and returns what the script printed.
// Scripts passed in can use wb, sys and openpyxl without importing them.
std::string readBack(const std::string& name, const xlsx::Workbook& book, const std::string& script) {
  auto dir = tb::testing::freshTempDir("outputs-" + name);
  tb::testing::writeBytes(dir / "w.xlsx", xlsx::workbookToBuffer(book, "2026-10-05"));
  std::string out;
  int rc = tb::testing::runPython(dir, "import sys, openpyxl\nwb = openpyxl.load_workbook(sys.argv[1])\n" + script,
                                  (dir / "w.xlsx").string(), out);
  // Removed before the result is looked at, so a failing script leaves no directory behind either.
  std::filesystem::remove_all(dir);
  // A Python failure comes back as text that matches no expected output, so the caller's
  // comparison fails and shows the message.
  return rc == 0 ? out : "python failed: " + out;
}

// Reads single cells from each sheet of the report, so moving a row or column there means changing
// the cell addresses in this script too.
TEST(DonationWorkbooks, ManagerReport) {
  auto book = buildManagerWorkbook(groups(), {"후원내역", 1, ""});
  std::string out = readBack("manager", book, R"PY(
print(wb.sheetnames)
o = wb['개요']
print(o['A1'].value, '|', o['A2'].value, '|', o['C5'].value, '|', o['B6'].value, o['B6'].hyperlink.location, o['G6'].value, o['G6'].number_format)
print(o['A8'].value, o['C8'].value, [str(r) for r in o.merged_cells.ranges if r.min_row == 8])
print(o.freeze_panes, o.print_title_rows, o['A10'].value)
g = wb['하늘 별']
print(g.sheet_properties.tabColor.rgb, wb['미지정'].sheet_properties.tabColor.rgb, g['H5'].value, g['I5'].value, g['B6'].value, g['C6'].value, g['H6'].value, g['I6'].value)
c = wb['확인 필요']
print(c['A2'].value, c['D2'].value, c['D2'].number_format, c['A2'].fill.fgColor.rgb)
print(o['B6'].font.name, o['B6'].font.sz, o['B6'].font.u, o['B6'].alignment.indent)
)PY");
  // G6 is the group's share, held as a fraction: 300 / 300 = 1, shown through 0.0% as 100.0%. H5
  // and I5 are headed by the payment sources, and the first donor, who gave nothing by 계좌, reads 0
  // there and not an empty cell.
  EXPECT_EQ(out,
            "['개요', '하늘 별', '미지정', '확인 필요']\n"
            "■ 후원내역 담당자 보고 | 후 원 정 산 보 고 서 | 총 후원 금액 | 하늘/별 '하늘 별'!A1 1 0.0%\n"
            "총 합계 300 ['A8:B8']\n"
            "A6 $5:$5 ※ 확인 필요 1건. 「확인 필요」 시트에 있어요.\n"
            "FFFD68BA FF9CA3AF 웹 계좌 =cmd|' /C calc'!A0 =cmd|' /C calc'!A0 200 0\n"
            "음수보정 -50 #,##0;[Red](#,##0) FFFEF2F2\n"
            "Apple SD Gothic Neo 10.0 single 1.0\n");
}

// Two issues of one type sit in sheet rows 2 and 4 with another type between them, so a fill
// chosen by row position, or carried over from the row above, would fail.
TEST(DonationWorkbooks, IssueRowsOfTheSameTypeLookAlike) {
  auto res = groups();
  res.issues.push_back({8, "중복추정", "하늘/별", "u3", 70, "같은 시각"});
  res.issues.push_back({9, "음수보정", "하늘/별", "u4", -20, ""});
  // A type without a tint of its own; its row is expected to be white.
  res.issues.push_back({10, "기타", "하늘/별", "u5", 5, "줄바꿈 메모"});
  auto book = buildManagerWorkbook(res, {"후원내역", 1, ""});
  std::string out = readBack("issues", book, R"PY(
c = wb['확인 필요']
for r in range(2, 6):
    cells = [c.cell(r, k) for k in range(1, 7)]
    print([x.value for x in cells], [x.fill.fgColor.rgb for x in cells], [x.alignment.horizontal for x in cells],
          c.cell(r, 4).number_format, c.cell(r, 6).alignment.wrap_text, c.cell(r, 1).border.left.style, c.cell(r, 3).border.top.style)
)PY");
  // The tail every row must share whatever its type. None means that the cell sets no horizontal
  // alignment.
  const std::string alike = " ['center', None, None, 'right', 'right', None] #,##0;[Red](#,##0) True medium thin\n";
  // Builds the Python list of six equal colours as print shows it; the first item goes without the
  // leading comma.
  auto fills = [](const std::string& argb) {
    std::string out = "[";
    for (int i = 0; i < 6; ++i) out += (i ? ", '" : "'") + argb + "'";
    return out + "]";
  };
  // The second 음수보정 row has an empty note, which reads back as an empty string and not as None.
  EXPECT_EQ(out, "['음수보정', '하늘/별', 'u2', -50, 7, '점수가 음수'] " + fills("FFFEF2F2") + alike +
                     "['중복추정', '하늘/별', 'u3', 70, 8, '같은 시각'] " + fills("FFFEFCE8") + alike +
                     "['음수보정', '하늘/별', 'u4', -20, 9, ''] " + fills("FFFEF2F2") + alike +
                     "['기타', '하늘/별', 'u5', 5, 10, '줄바꿈 메모'] " + fills("FFFFFFFF") + alike);
}

// Four copies of a row without a round get their keys in different orders, so a value looked up by
// header position would land in the wrong column.
TEST(DonationWorkbooks, DetailFindsRoundAndMemoWhateverTheHeaderOrder) {
  // Rows of different files interleave, their passthrough headers in other orders.
  std::vector<import::DonationRow> rows(4, donation("하늘/별", "", "a", 100, "웹"));
  rows[0].passthrough["회차"] = "1회차";
  rows[0].passthrough["메모"] = "첫";
  // Capitals and surrounding spaces in the header must not stop it from being recognised as the
  // memo.
  rows[1].passthrough[" Memo "] = "둘";
  rows[1].passthrough["회차"] = "2회차";
  rows[2].passthrough["note"] = "";  // the first memo header counts even when empty
  rows[2].passthrough["비고"] = "셋";
  rows[3].passthrough["회차"] = "3회차";
  rows[3].passthrough["메모"] = "넷";
  rows[1].score = 5;  // the others' score cells stay empty, inside the grid
  // The pointers refer into rows, so the vector must not grow once they have been taken.
  std::vector<const import::DonationRow*> ptrs;
  for (const auto& r : rows) ptrs.push_back(&r);
  StatementOptions o;
  o.unitKrw = 100;
  auto book = buildGroupWorkbook(groups().groups[0], ptrs, o);
  std::string out = readBack("detail-memo", book, R"PY(
d = wb['후원 상세']
print([c.value for c in d[1]])
for r in range(2, 6):
    print(d.cell(r, 1).value or '', d.cell(r, 9).value or '', d.cell(r, 1).alignment.horizontal, d.cell(r, 7).value,
          d.cell(r, 7).border.left.style, d.cell(r, 7).number_format)
)PY");
  // Row 3 has neither a round nor a memo, yet its round cell stays centred. The score 5 gets the
  // number format, while the empty score cells keep General but still have their border.
  EXPECT_EQ(out,
            "['회차', '후원시간', '아이디', '닉네임', '종류', '후원하트', '하트점수', '기여도', '메모', '비고']\n"
            "1회차 첫 center None thin General\n"
            "2회차 둘 center 5 thin #,##0;-#,##0\n"
            "  center None thin General\n"
            "3회차 넷 center None thin General\n");
}

// Follows two groups over two rounds. The cumulative column adds up across rounds, 100 + 30 for 가
// and 50 + 80 for 나, both 130, while the order within round 2 comes from that round's own 80
// against 30.
TEST(DonationWorkbooks, RoundLedgerKeepsAGroupThatSkippedARound) {
  std::vector<import::DonationRow> rows = {donation("가", "1회차", "a", 100, "웹"),
                                           donation("나", "1회차", "b", 50, "계좌이체"),
                                           donation("나", "2회차", "c", 80, "웹"), donation("", "2회차", "d", 9, "웹"),
                                           donation("가", " 2회차 ", "e", 30, "계좌이체")};  // the same round once trimmed
  RoundLedgerOptions o;
  o.title = "봄";
  o.unitKrw = 1;
  o.roundOrder = {"1회차", "2회차"};
  // Dated for round 2 alone, so the first round's title must come out without a date.
  o.roundDates["2회차"] = "2026-03-14";
  // A rank belongs to a round as well as a group: 나 has an empty rank cell in round 1 and 부장 in
  // round 2.
  o.ranks["2회차"]["나"] = "부장";
  auto book = buildRoundLedgerWorkbook(rows, o);
  // Rows that are wholly empty are skipped when printing, so the spacing between the round tables
  // is not fixed by this test.
  std::string out = readBack("ledger", book, R"PY(
print(wb.sheetnames)
s = wb['회차별 엑셀표']
for r in s.iter_rows(min_row=4, max_col=7, values_only=True):
    if any(v is not None for v in r): print(r)
m = wb['점수']
print(m['A3'].value, m['B3'].value, m['C3'].value, m['A5'].value, m['B5'].value, m.freeze_panes)
)PY");
  // The 9 won without a group stay out of every total, 80 + 30 = 110 and 150 + 110 = 260, and are
  // reported in the closing line. Donations marked 계좌이체 count in the 계좌후원 column.
  EXPECT_EQ(out,
            "['회차별 엑셀표', '기여도', '점수']\n"
            "('봄 1회차', None, None, None, None, None, None)\n"
            "('직급', '스트리머', '웹후원', '계좌후원', '점수', '누적 기여도', '순위')\n"
            "(None, '가', 100, 0, 100, 100, 1)\n"
            "(None, '나', 0, 50, 50, 50, 2)\n"
            "('합계', None, 100, 50, 150, 150, None)\n"
            "('봄 2회차  ·  3월 14일 방송', None, None, None, None, None, None)\n"
            "('직급', '스트리머', '웹후원', '계좌후원', '점수', '누적 기여도', '순위')\n"
            "('부장', '나', 80, 0, 80, 130, 1)\n"
            "(None, '가', 0, 30, 30, 130, 2)\n"
            "('합계', None, 80, 30, 110, 260, None)\n"
            "('스트리머가 빈 후원 1건 9원은 위 표에 넣지 않았어요', None, None, None, None, None, None)\n"
            "회차 가 나 2회차 (3월 14일) 30 B4\n");
}

// With no round and no memo in the rows, the detail sheet has eight columns where the earlier
// detail test has ten.
TEST(DonationWorkbooks, GroupWorkbookWithoutPayout) {
  auto res = groups();
  std::vector<import::DonationRow> rows = {donation("하늘/별", "", "a", 100, "웹")};
  // The flag is what puts 보정 in the remarks column.
  rows[0].flags.negativeScore = true;
  rows[0].score = -3;
  std::vector<const import::DonationRow*> ptrs = {&rows[0]};
  StatementOptions o;
  o.unitKrw = 100;
  auto book = buildGroupWorkbook(res.groups[0], ptrs, o);
  std::string out = readBack("group", book, R"PY(
print(wb.sheetnames)
s = wb['정산 요약']
print(s['A7'].value, s['B7'].value, s['B7'].font.b, s['B11'].value)
d = wb['후원 상세']
print([c.value for c in d[1]])
print([c.value for c in d[2]], d['F2'].number_format, d['H2'].font.b, d.page_setup.orientation)
)PY");
  // The summary shows 300 from the group's own totals although the one row passed in holds 100:
  // the summary is not added up again from the rows. The 200 in the detail line is the row's
  // second amount.
  EXPECT_EQ(out,
            "['정산 요약', '후원자별 정산', '후원 상세']\n"
            "총 후원하트 300 True =cmd|' /C calc'!A0 (200)\n"
            "['후원시간', '아이디', '닉네임', '종류', '후원하트', '하트점수', '기여도', '비고']\n"
            "['2026-03-07 21:00', 'a', 'a닉', '웹', 100, -3, 200, '보정'] #,##0;-#,##0 True landscape\n");
}

}  // namespace
