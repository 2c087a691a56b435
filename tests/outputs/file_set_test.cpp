// The export bar's description of the bundle: its items by payout, rounds
// and agencies, and a file count that matches the bundle actually made.
#include <gtest/gtest.h>

#include "core/outputs/export_bundle.h"
#include "core/outputs/file_set.h"
#include "sample_season.h"

namespace {

using namespace tb;
using namespace tb::outputs;

TEST(FileSet, ItemsFollowPayoutRoundsAndAgencies) {
  // Four statements plus the manager report make five; the other counts are left at their
  // defaults.
  FileSet off = describeFileSet({.payout = false, .statements = 4, .rounds = false});
  EXPECT_EQ(off.items, (std::vector<std::string>{"BJ별 후원 집계 4개", "담당자 보고용"}));
  EXPECT_EQ(off.fileCount, 5);
  // A kind with a count of zero, here the BJ pages, gets no item. The file count is the sum over
  // the listed items.
  FileSet on = describeFileSet(
      {.payout = true, .statements = 3, .rounds = true, .agencies = 2, .confirmationPages = 2, .bjPages = 0});
  EXPECT_EQ(on.items, (std::vector<std::string>{"BJ별 지급 명세 3개", "담당자 보고용", "대표용 최종 집계", "회차 장부",
                                                "엔터 정산서 2개", "은행 대량이체 파일", "확인용 페이지 2개",
                                                "이체 목록 CSV 파일"}));
  EXPECT_EQ(on.fileCount, 3 + 1 + 1 + 1 + 2 + 1 + 2 + 1);
}

TEST(FileSet, CountMatchesTheBundle) {
  auto fi = tb::testing::sampleInterpretation();
  for (bool payout : {true, false}) {
    auto in = tb::testing::sampleExportInput(fi, payout);
    auto files = exportFiles(in, ExportScope::all);
    // The counts come from the interpretation and the payout, not from the finished files, so the
    // two ways of counting can disagree. A null payout stands for payout switched off.
    FileSet set = describeFileSet(fileSetCounts(fi, in.payout ? &*in.payout : nullptr));
    EXPECT_EQ(set.fileCount, int64_t(files.size())) << payout;
  }
}

}  // namespace
