/*
 * Gathers the season's checks in a fixed order: unread lines, the settlement's own checks,
 * unassigned donations not placed yet, and held payments. The settlement's checks are copied as
 * they are, except the one for money outside the table. Its amount and text are rebuilt so that
 * unassigned donations stand apart from the rest.
 */
#include "core/analysis/season_checks.h"

#include "core/engine/accounts.h"
#include "core/format/korean.h"

namespace tb::analysis {
namespace {

using engine::Check;

std::string countText(int64_t n) { return format::count(static_cast<double>(n)); }

void addUnread(std::vector<Check>& out, const import::UnreadCounts& unread) {
  if (unread.bad > 0)
    out.push_back({"읽지못한줄", "", 0,
                   "금액 칸을 읽지 못한 후원 " + countText(unread.bad) +
                       "줄(음수 · 숫자 아님)을 계산에서 뺐어요. 원본 파일에서 그 줄을 확인해 주세요"});
  if (unread.notUnit > 0)
    out.push_back({"읽지못한줄", "", 0,
                   "하트 단위(100원)로 나누어떨어지지 않는 팬더티비 후원 " + countText(unread.notUnit) +
                       "줄을 어림하지 않고 뺐어요. 원본 파일에서 그 줄을 확인해 주세요"});
}

Check unassignedCheck(const UnassignedInfo& u) {
  return {"미지정후원", "", u.krw,
          "주인 없는 후원 " + countText(u.count) + "건 · " + format::won(u.krw) +
              "을 누구 것인지 아직 안 정해서 회사 몫으로 뒀어요"};
}

bool hasUnassignedRow(const engine::SettlementResult& result) {
  for (const auto& row : result.rows)
    if (row.isUnassigned) return true;
  return false;
}

}  // namespace

std::vector<Check> seasonChecks(const engine::SettlementResult& result, const Holds& holds,
                                const UnassignedInfo& unassigned, const import::UnreadCounts& unread) {
  std::vector<Check> out;
  addUnread(out, unread);
  // With an unassigned group in the table its row raises its own check; only
  // donations outside the table are part of the "표 밖" amount.
  const bool outside = unassigned.count > 0 && !hasUnassignedRow(result);
  bool unassignedPlaced = false;
  for (const auto& check : result.checks) {
    if (check.type != "집계제외") {
      out.push_back(check);
      continue;
    }
    int64_t rest = check.amount;
    // If 50,000 won lie outside the table and 30,000 of them are unassigned, this gives one check
    // for 30,000 and one for the remaining 20,000; when nothing remains, the second is dropped.
    // Once the unassigned step is answered, the 30,000 are still taken off but raise no check.
    if (outside) {
      rest -= unassigned.krw;
      if (!unassigned.answered) out.push_back(unassignedCheck(unassigned));
      unassignedPlaced = true;
    }
    if (!outside || rest > 0)
      out.push_back({check.type, check.name, rest,
                     "대표 계정 후원 등 " + format::won(rest) + "이 BJ 표에 없어요. 매출에는 넣었어요"});
  }
  // Without a unit won every amount is 0 and the engine raises no "표 밖" check.
  if (outside && !unassignedPlaced && !unassigned.answered) out.push_back(unassignedCheck(unassigned));
  for (const auto& r : result.recipients) {
    // A hold on a recipient with nothing to transfer adds no check, since no payment is being kept
    // back.
    if (r.transferKrw <= 0) continue;
    const engine::Hold* hold = holds.find(engine::recipientKey(r.kind, r.name));
    if (!hold) continue;
    out.push_back({"지급보류", r.name, r.transferKrw,
                   format::won(r.transferKrw) + "을 보류했어요 (" + hold->reason + "). 은행 대량이체 파일에서 뺐어요"});
  }
  return out;
}

}  // namespace tb::analysis
