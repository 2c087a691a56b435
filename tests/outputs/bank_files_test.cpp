// The bank bulk-transfer workbook and the transfer CSV from a settlement result.
#include <gtest/gtest.h>

#include "../common/outside_tools.h"
#include "core/outputs/bank_transfer.h"
#include "core/outputs/transfer_csv.h"
#include "core/xlsx/writer.h"

namespace {

using namespace tb;
using namespace tb::outputs;

engine::Recipient person(std::string name, int64_t transfer, std::string account) {
  engine::Recipient r;
  r.name = std::move(name);
  r.kind = "individual";
  // Must read r.name, because the name parameter has already been moved from.
  r.members = {r.name};
  r.transferKrw = transfer;
  // Pre-tax equals the transfer, so the withholding column comes out as 0 in the expected CSV.
  r.preTaxKrw = transfer;
  r.account = std::move(account);
  return r;
}

engine::SettlementResult season() {
  engine::SettlementResult res;
  // The account is one text of bank, number and holder separated by " · ", and the writers split
  // it again.
  auto agency = person("별빛엔터", 500000, "국민은행 · 012-345-678901 · (주)별빛");
  agency.kind = "agency";
  agency.members = {"하늘", "바다"};
  agency.agencyFeeKrw = 30000;
  agency.vatKrw = 3000;
  // Each recipient stands for one outcome: payable, to be recovered, zero, held, already paid,
  // changed since payment, or without an account. The notes below address them by index, so a new
  // one belongs at the end.
  res.recipients = {agency,
                    person("=1+2", 120000, "신한 · 110-222-333444 · 김, 철수"),
                    person("회수", -5000, ""),
                    person("영", 0, ""),
                    person("보류", 70000, "우리 · 1002-333-444555 · 보류"),
                    person("이미", 80000, "하나 · 123-456789-01 · 이미"),
                    person("바뀜", 90000, "하나 · 123-456789-02 · 바뀜"),
                    person("계좌없음", 10000, "")};
  res.recipients[1].note = "메모 \"따옴표\"";
  res.recipients[4].note = "@SUM(A1)";
  return res;
}

PaymentMarks marks() {
  PaymentMarks m;
  m.holds["보류"] = {"예금주 다름", "2026-10-01"};
  // 이미 was paid exactly what it is due now and is left out of the bank file. 바뀜 was paid 85,000
  // but is due 90,000, so it stays in with a warning.
  m.alreadyPaid["이미"] = {"2026-10-02", 80000, false};
  m.alreadyPaid["바뀜"] = {"2026-10-02", 85000, true};
  m.accountChanges["바뀜"] = {"하나 · 999 · 바뀜", "2026-10-02", true};
  return m;
}

TEST(TransferCsv, QuotesGuardsAndKeepsEveryRecipient) {
  // Only the holds are passed, so paid and changed recipients appear here as ordinary rows.
  std::string csv = buildTransferCsv(season(), marks().holds);
  // The file starts with a UTF-8 byte order mark and ends its lines with CRLF. A leading "=" gets
  // an apostrophe so that a spreadsheet does not run it as a formula. The "@SUM" note needs none,
  // because the hold text comes before it in the cell. Commas force quotes, and inner quotes are
  // doubled.
  std::string expected =
      "\xEF\xBB\xBF"
      "받는 분,종류,소속 BJ,은행,계좌번호,예금주,이체 금액,세전 지급,엔터피,부가세,원천징수,사업자번호,비고\r\n"
      "별빛엔터,엔터,하늘 · 바다,국민은행,012-345-678901,(주)별빛,500000,500000,30000,3000,0,,\r\n"
      "'=1+2,개인,,신한은행,110-222-333444,\"김, 철수\",120000,120000,0,0,0,,\"메모 \"\"따옴표\"\"\"\r\n"
      "회수,개인,,,,,-5000,-5000,0,0,0,,\r\n"
      "영,개인,,,,,0,0,0,0,0,,\r\n"
      "보류,개인,,우리은행,1002-333-444555,보류,70000,70000,0,0,0,,지급 보류: 예금주 다름 · @SUM(A1)\r\n"
      "이미,개인,,하나은행,123-456789-01,이미,80000,80000,0,0,0,,\r\n"
      "바뀜,개인,,하나은행,123-456789-02,바뀜,90000,90000,0,0,0,,\r\n"
      "계좌없음,개인,,,,,10000,10000,0,0,0,,\r\n";
  EXPECT_EQ(csv, expected);
}

TEST(BankWorkbook, LeavesOutNegativeZeroHeldAndPaidAndSaysWhy) {
  BankWorkbookOptions o;
  o.title = "2026년 봄 시즌 정산 묶음";
  o.marks = marks();
  auto dir = tb::testing::freshTempDir("bank");
  tb::testing::writeBytes(dir / "b.xlsx", xlsx::workbookToBuffer(buildBulkTransferWorkbook(season(), o), "2026-10-05"));
  std::string out;
  // The workbook is read back with openpyxl, so the check does not depend on the project's own
  // reader. The script must exit with 0 before its output is worth comparing.
  ASSERT_EQ(tb::testing::runPython(dir, R"PY(
import sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
print(wb.sheetnames)
s = wb['대량이체']
for r in s.iter_rows(min_row=1, values_only=True): print(r)
print(s['C2'].number_format, s['C2'].data_type, s['E2'].number_format)
c = wb['확인']
for r in c.iter_rows(min_row=1, values_only=True): print(r)
print(c['B2'].number_format, c['B3'].number_format, c['B4'].number_format)
)PY", (dir / "b.xlsx").string(), out), 0) << out;
  // Four of the eight recipients remain: 500,000 + 120,000 + 90,000 + 10,000 = 720,000. Account
  // numbers lose their dashes and are stored as text, which keeps the leading zero of
  // 012345678901. The second sheet gives a reason for each one held, paid or to be recovered; 바뀜
  // has two lines, one for the new account and one for the new amount.
  EXPECT_EQ(out,
            "['대량이체', '확인']\n"
            "('은행', '은행 코드', '계좌번호', '예금주', '이체 금액', '받는 분 통장 표시', '내 통장 표시', '받는 사람')\n"
            "('국민은행', '004', '012345678901', '(주)별빛', 500000, '2026년 봄 시즌', '별빛엔터', '별빛엔터 (소속 2명)')\n"
            "('신한은행', '088', '110222333444', '김, 철수', 120000, '2026년 봄 시즌', '=1+2', '=1+2')\n"
            "('하나은행', '081', '12345678902', '바뀜', 90000, '2026년 봄 시즌', '바뀜', '바뀜')\n"
            "(None, None, None, None, 10000, '2026년 봄 시즌', '계좌없음', '계좌없음')\n"
            "@ s #,##0\n"
            "('제목', '2026년 봄 시즌 정산 묶음')\n"
            "('이체 목록 전체', 8)\n"
            "('대량이체에 담긴 줄', 4)\n"
            "('이체 합계', 720000)\n"
            "('이체할 돈이 0원인 분', 1)\n"
            "('지급 보류 (이 파일에서 뺌)', '1곳 · 70,000원')\n"
            "('이미 보낸 곳 (이 파일에서 뺌)', '1곳 · 80,000원')\n"
            "(None, None)\n"
            "('확인이 필요한 분', '내용')\n"
            "('회수', '회수 필요: 5,000원을 돌려받아야 해요 (이체 목록에서 뺐어요)')\n"
            "('보류', '지급 보류(예금주 다름) · 70,000원. 이 파일에서 뺐어요')\n"
            "('이미', '이미 보냄(2026-10-02, 80,000원). 이 파일에서 뺐어요. 다시 보내려면 이체 완료 표시를 풀어 주세요')\n"
            "('바뀜', '돌아온 이체(2026-10-02) 뒤 고친 계좌예요(예전 하나 · 999 · 바뀜). 맞는지 확인하고 보내세요')\n"
            "('바뀜', '이미 보냄(2026-10-02, 85,000원) 뒤 금액이 90,000원으로 바뀌었어요. 이 파일은 전액이라 차액만 보낼지 확인하세요')\n"
            "('계좌없음', '계좌 미입력')\n"
            "0\"명\" 0\"줄\" #,##0\"원\"\n");
  // Reached only when the script succeeded; after a failed ASSERT the folder stays behind.
  std::filesystem::remove_all(dir);
}

TEST(BankWorkbook, UploadWarningStartsAbove200Lines) {
  // Tests both sides of the limit: 200 lines pass without the warning, and 201 bring it up.
  for (size_t n : {size_t(200), size_t(201)}) {
    std::vector<TransferEntry> entries(n, {"가", "국민 · 123456789012 · 가", 1, ""});
    auto book = buildTransferSheets(entries, {.title = "t"});
    bool warned = false;
    const xlsx::Worksheet& s = book.sheets[1];
    // Every cell is searched for the label, so the test does not depend on the row where the
    // warning is placed.
    for (const auto& [r, row] : s.rows)
      for (const auto& [c, cell] : row.cells) warned |= s.textOf(cell) == "한 번에 올리는 줄 수";
    EXPECT_EQ(warned, n > 200) << n;
  }
}

TEST(BankWorkbook, MemosAreCutToTenCharactersWithoutTrailingSpace) {
  // The limit counts characters, not UTF-8 bytes. The tenth character here is the space, so the
  // cut would end in one, and trimming leaves nine.
  EXPECT_EQ(memoText("가나다라마바사아자 차카타"), "가나다라마바사아자");
  EXPECT_EQ(memoText("짧은 메모"), "짧은 메모");
  EXPECT_EQ(memoText("12345678901"), "1234567890");
}

}  // namespace
