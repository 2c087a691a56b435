/*
 * Says what an export will hold without making any of it. fileSetCounts reduces the settled data
 * to flags and counts, and describeFileSet turns those into labels and a running file total.
 */
#include "core/outputs/file_set.h"

#include "core/outputs/statement_pages.h"

namespace tb::outputs {

FileSet describeFileSet(const FileSetCounts& c) {
  FileSet out;
  auto add = [&](std::string item, int64_t files) {
    out.items.push_back(std::move(item));
    out.fileCount += files;
  };
  // One n feeds both label and sum: three agencies show "엔터 정산서 3개" and add 3 files.
  auto counted = [&](const std::string& label, int64_t n) { add(label + " " + std::to_string(n) + "개", n); };
  counted(c.payout ? "BJ별 지급 명세" : "BJ별 후원 집계", c.statements);
  add("담당자 보고용", 1);
  if (c.payout) add("대표용 최종 집계", 1);
  if (c.rounds) add("회차 장부", 1);
  if (c.payout && c.agencies > 0) counted("엔터 정산서", c.agencies);
  if (c.payout) add("은행 대량이체 파일", 1);
  if (c.payout && c.confirmationPages > 0) counted("확인용 페이지", c.confirmationPages);
  if (c.payout && c.bjPages > 0) counted("BJ용 정산서", c.bjPages);
  if (c.payout) add("이체 목록 CSV 파일", 1);
  return out;
}

FileSetCounts fileSetCounts(const import::FileInterpretation& fi, const engine::SettlementResult* payout) {
  FileSetCounts c;
  c.payout = payout != nullptr;
  c.rounds = !fi.rounds.empty();
  c.statements = payout ? int64_t(payout->rows.size()) : int64_t(fi.result.groups.size());
  if (payout) {
    for (const auto& r : payout->recipients)
      if (r.kind == "agency") ++c.agencies;
    // Confirmation pages follow the agency recipients one for one; recipients of another kind add
    // none.
    c.confirmationPages = c.agencies;
    c.bjPages = int64_t(bjPageRows(*payout).size());
  }
  return c;
}

}  // namespace tb::outputs
