// The export bundle: file set and order by scope and payout, document
// numbers, and every formula's cached value checked against the engine's
// figures and against the formula itself, read back with openpyxl.
#include <gtest/gtest.h>

#include <algorithm>

#include "../common/outside_tools.h"
#include "core/outputs/bundle_zip.h"
#include "core/outputs/export_bundle.h"
#include "sample_season.h"

namespace {

using namespace tb;
using namespace tb::outputs;

// Drops the file contents so that a failed comparison prints just the names, still in bundle
// order.
std::vector<std::string> pathsOf(const std::vector<OutputFile>& files) {
  std::vector<std::string> out;
  for (const auto& f : files) out.push_back(f.path);
  return out;
}

// Paths are compared as whole lists, so a file that moves, appears or goes missing fails the test.
// The order is part of what is promised.
TEST(ExportBundle, FileSetAndOrderFollowScopeAndPayout) {
  auto fi = tb::testing::sampleInterpretation();
  auto all = pathsOf(exportFiles(tb::testing::sampleExportInput(fi, true), ExportScope::all));
  EXPECT_EQ(all, (std::vector<std::string>{
                     "BJ별_정산/하늘.xlsx", "BJ별_정산/바다_&_강.xlsx", "BJ별_정산/MC진.xlsx", "담당자_보고용.xlsx",
                     "대표_시즌_최종집계.xlsx", "회차_장부.xlsx", "엔터별_정산서/별빛엔터.xlsx", "은행_대량이체.xlsx",
                     "확인용_페이지/별빛엔터.html", "BJ용_정산서/하늘.html", "BJ용_정산서/바다_&_강.html",
                     "BJ용_정산서/MC진.html", "이체_목록.csv"}));
  // The final scope leaves out the per-BJ workbooks, the manager report and the round ledger: 13
  // files become 8, the rest in the same order.
  auto final = pathsOf(exportFiles(tb::testing::sampleExportInput(fi, true), ExportScope::final));
  EXPECT_EQ(final, (std::vector<std::string>{"대표_시즌_최종집계.xlsx", "엔터별_정산서/별빛엔터.xlsx", "은행_대량이체.xlsx",
                                             "확인용_페이지/별빛엔터.html", "BJ용_정산서/하늘.html",
                                             "BJ용_정산서/바다_&_강.html", "BJ용_정산서/MC진.html", "이체_목록.csv"}));
  // Without a payout everything about transfers goes, and so does the workbook for MC진, who is
  // listed only when the payout is on.
  auto off = pathsOf(exportFiles(tb::testing::sampleExportInput(fi, false), ExportScope::all));
  EXPECT_EQ(off, (std::vector<std::string>{"BJ별_정산/하늘.xlsx", "BJ별_정산/바다_&_강.xlsx", "담당자_보고용.xlsx",
                                           "회차_장부.xlsx"}));
}

TEST(ExportBundle, CollidingSafeNamesGetNumbers) {
  auto fi = tb::testing::sampleInterpretation();
  // The question mark is dropped from file names, which leaves the same name as the first group
  // has.
  fi.result.groups[1].name = "하늘?";  // safe name collides with 하늘
  auto files = exportFiles(tb::testing::sampleExportInput(fi, false), ExportScope::all);
  auto zip = buildZip(files, "2026-10-05");
  // The earlier file keeps the plain name and the later one takes the number, so the order of the
  // groups decides which is which.
  EXPECT_EQ(zip.paths[0], "BJ별_정산/하늘.xlsx");
  EXPECT_EQ(zip.paths[1], "BJ별_정산/하늘 (2).xlsx");
}

TEST(ExportBundle, HeldRecipientsBecomeChecks) {
  auto fi = tb::testing::sampleInterpretation();
  auto result = tb::testing::sampleSettlement(fi);
  import::OrderedMap<HoldNote> holds;
  // The key carries the 엔터 prefix that tells agencies from people; the check made from it shows
  // the bare name.
  holds["엔터 · 별빛엔터"] = {"계좌 확인 중", "2026-10-01"};
  auto held = withHoldChecks(result, holds);
  // Stops here unless exactly one check was added; otherwise back() below could be an unrelated
  // check or read an empty list.
  ASSERT_EQ(held.checks.size(), result.checks.size() + 1);
  EXPECT_EQ(held.checks.back().type, "지급보류");
  EXPECT_EQ(held.checks.back().name, "별빛엔터");
  // Searches for a fragment because the start of the note is left open. The hold's reason must
  // appear in brackets.
  EXPECT_NE(held.checks.back().note.find("을 보류했어요 (계좌 확인 중). 은행 대량이체 파일에서 뺐어요"), std::string::npos);
}

// Checks each formula in two ways: the script works it out again from the cached cells, and the
// final tally is compared with the engine's own JSON.
TEST(ExportBundle, EveryFormulaCachesTheEngineFigure) {
  auto fi = tb::testing::sampleInterpretation();
  auto in = tb::testing::sampleExportInput(fi, true);
  auto files = exportFiles(in, ExportScope::all);
  auto dir = tb::testing::freshTempDir("bundle");
  auto zip = buildZip(files, "2026-10-05");
  tb::testing::writeBytes(dir / "b.zip", zip.bytes);
  // Taken from the same payout that went into the files, so both sides of the comparison describe
  // one calculation.
  tb::testing::writeText(dir / "engine.json", engine::toJson(*in.payout).dump());
  std::string out;
  // An outside tool reads the archive first, so a broken ZIP is reported as such and not as a
  // Python error further on.
  ASSERT_EQ(tb::testing::runCommand("unzip -t " + (dir / "b.zip").string(), out), 0) << out;
  // Every workbook is loaded twice, once for formulas and once for cached values. The small
  // evaluator knows only sums and differences of single cells and SUM ranges: SUM(A1:A3)-B2 splits
  // into SUM(A1:A3) and -B2. A formula with other operators needs the evaluator extended first.
  // Cells whose text merely begins with an equals sign are not of type f and are passed over.
  std::string script = R"PY(
import sys, io, json, re, zipfile, openpyxl
from openpyxl.utils import range_boundaries, column_index_from_string
z = zipfile.ZipFile(sys.argv[1]); assert z.testzip() is None
eng = json.load(open(sys.argv[2]))
def value(ws, ref):
    m = re.fullmatch(r'([A-Z]+)(\d+)', ref); return ws.cell(int(m[2]), column_index_from_string(m[1])).value
def evaluate(ws, vals, f):
    total = 0
    for term in re.findall(r'[+-]?[^+-]+', f):
        sign = -1 if term.startswith('-') else 1
        term = term.lstrip('+-')
        if term.startswith('SUM('):
            c1, r1, c2, r2 = range_boundaries(term[4:-1])
            total += sign * sum(v for r in range(r1, r2 + 1) for c in range(c1, c2 + 1) if isinstance(v := vals.cell(r, c).value, (int, float)))  # SUM skips text
        else:
            total += sign * (value(vals, term) or 0)
    return total
bad = 0; formulas = 0
for name in z.namelist():
    if not name.endswith('.xlsx'): continue
    data = z.read(name)
    wb = openpyxl.load_workbook(io.BytesIO(data)); vb = openpyxl.load_workbook(io.BytesIO(data), data_only=True)
    for ws in wb.worksheets:
        vs = vb[ws.title]
        assert ws.oddHeader.center.text == '사본' or name == '은행_대량이체.xlsx', (name, ws.title)
        for row in ws.iter_rows():
            for c in row:
                if isinstance(c.value, str) and c.value.startswith('=') and c.data_type == 'f':
                    formulas += 1
                    cached = vs[c.coordinate].value
                    if evaluate(ws, vs, c.value[1:]) != cached:
                        bad += 1; print('mismatch', name, ws.title, c.coordinate, c.value, cached)
f = openpyxl.load_workbook(io.BytesIO(z.read('대표_시즌_최종집계.xlsx')), data_only=True)['최종 집계']
rows = eng['rows']
for i, r in enumerate(rows):
    assert f.cell(8 + i, 11).value == r['preTaxKrw'] and f.cell(8 + i, 16).value == r['netPay'], (i, r['name'])
total_row = next(r for r in range(8, 40) if f.cell(r, 1).value == '합계')
s = eng['summary']
assert f.cell(total_row, 11).value == s['payoutPreTaxTotal'], 'pre-tax total'
assert f.cell(total_row, 12).value == s['agencyFeeTotal'], 'agency fee total'
assert f.cell(total_row, 14).value == s['vatTotal'], 'vat total'
assert f.cell(total_row, 15).value == -s['withholdingTotal'], 'withholding total'
assert f.cell(total_row, 16).value == s['netTransferTotal'], 'net transfer total'
st = openpyxl.load_workbook(io.BytesIO(z.read('BJ별_정산/바다_&_강.xlsx')), data_only=True)
print(st.sheetnames, st['지급 명세']['A1'].value)
print(formulas > 20, bad)
)PY";
  // The script gets the archive and the JSON as two arguments. It expects payout rows from row 8
  // and looks for the total row up to row 39, so a longer sample would need a wider search.
  // Withholding is compared with its sign turned, as the sheet shows it as a deduction.
  ASSERT_EQ(tb::testing::runPython(dir, script, (dir / "b.zip").string() + " " + (dir / "engine.json").string(), out), 0)
      << out;
  // The first value proves that more than 20 formulas were seen, without which zero mismatches
  // would mean nothing.
  EXPECT_EQ(out,
            "['지급 명세', '회차별 정산', '정산 요약', '후원자별 정산', '후원 상세'] ■ 바다 & 강 지급 명세서 · 문서번호 정산-2610-0002\n"
            "True 0\n");
  std::filesystem::remove_all(dir);
}

TEST(ExportBundle, AgencyStatementListsEachMembersRounds) {
  auto fi = tb::testing::sampleInterpretation();
  auto files = exportFiles(tb::testing::sampleExportInput(fi, true), ExportScope::final);
  auto it = std::find_if(files.begin(), files.end(), [](const OutputFile& f) { return f.path == "엔터별_정산서/별빛엔터.xlsx"; });
  // The file is used through the iterator below, so a missing path has to end the test here.
  ASSERT_NE(it, files.end());
  auto dir = tb::testing::freshTempDir("agency-rounds");
  tb::testing::writeBytes(dir / "a.xlsx", it->data);
  std::string out;
  // Prints the filled rows first and then the layout. The cell addresses depend on the heading
  // being in row 5, two rounds in rows 6 and 7 and the total in row 8.
  ASSERT_EQ(tb::testing::runPython(dir, R"PY(
import sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
print(wb.sheetnames)
s = wb['회차별']
for r in s.iter_rows(min_row=1, values_only=True):
    if any(v is not None for v in r): print(r)
print(s.freeze_panes, *(round(s.column_dimensions[c].width, 2) for c in 'ACD'))
print(s['E6'].number_format, s['F6'].number_format, s['A8'].font.b, s['A8'].fill.fgColor.rgb, s['A5'].font.b)
print(s.page_setup.orientation, s.oddHeader.center.text)
)PY", (dir / "a.xlsx").string(), out), 0) << out;
  // The rate is stored as 0.6 and the format makes it 60.0%. Each round is worked out alone, 12000
  // × 0.6 = 7200 and 3000 × 0.6 = 1800; here they add up to the season's 9000, but rounding can
  // make them differ, which the note on the sheet explains.
  EXPECT_EQ(out,
            "['엔터 정산서', '회차별']\n"
            "('■ 별빛엔터 회차별 정산', None, None, None, None, None)\n"
            "('회 차 별 정 산 내 역', None, None, None, None, None)\n"
            "('( 별빛엔터 · 2026 봄/시즌 )', None, None, None, None, None)\n"
            "('BJ', '회차', '총 후원액 (원)', '지급 기준 금액 (원)', '지급률 (%)', '정산분 (원)')\n"
            "('하늘', '1회차', 12000, 12000, 0.6, 7200)\n"
            "('하늘', '2회차', 3000, 3000, 0.6, 1800)\n"
            "('하늘', '합계', 15000, 15000, 0.6, 9000)\n"
            "('※ 합계 줄은 시즌 전체를 한 번에 계산한 실제 지급 금액이에요. 회차 줄은 회차마다 반올림해서 더하면 몇 원 다를 수 "
            "있어요. MC비 · 지원금 · 공제는 시즌 단위라 「엔터 정산서」 시트에 있어요.', None, None, None, None, None)\n"
            "A6 12.0 15.3 20.4\n"
            "0.0#% #,##0;-#,##0 True FFF2F2F2 True\n"
            "portrait 사본\n");
  std::filesystem::remove_all(dir);
}

TEST(ExportBundle, PagesAreEscapedAndScriptFree) {
  auto fi = tb::testing::sampleInterpretation();
  fi.result.groups[1].name = "<script>alert('x')</script>";
  // The rows name their group by text, so they have to be renamed along with it or they would no
  // longer belong to any group in the result.
  for (auto& r : fi.rows)
    if (r.group == "바다 & 강") r.group = fi.result.groups[1].name;
  auto files = exportFiles(tb::testing::sampleExportInput(fi, true), ExportScope::final);
  int pages = 0;
  for (const auto& f : files) {
    if (f.path.find(".html") == std::string::npos) continue;
    ++pages;
    std::string html(f.data.begin(), f.data.end());
    // Looks for any opening script tag, not just the injected one, so the pages may not carry
    // scripts of their own either.
    EXPECT_EQ(html.find("<script"), std::string::npos) << f.path;
    EXPECT_NE(html.find("<html lang=\"ko\">"), std::string::npos);
    EXPECT_NE(html.find("noindex"), std::string::npos);
  }
  // Without this count the loop would also pass if the bundle held no pages at all.
  EXPECT_GE(pages, 3);
}

}  // namespace
