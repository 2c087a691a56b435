/*
 * Turns computed settlement figures into warnings for the user. The functions share no state and
 * leave their input unchanged, so they can run in any order once the rows and recipients have
 * their final amounts. Those that test a condition return nothing when it does not hold, while
 * those returning a plain Check leave the decision to the caller. Each result pairs a type and a
 * name with an amount and a Korean note, and the note is built here from the same figures.
 */
#include "core/engine/settlement_checks.h"

#include "core/base/jsnumber.h"
#include "core/engine/accounts.h"
#include "core/engine/text_keys.h"
#include "core/format/korean.h"

namespace tb::engine::checks {
namespace {

std::string pctText(Bp bp) { return jsNumberString(pctOf(bp)); }
// The number passes through a double, which holds whole numbers exactly up to 2^53.
std::string countText(int64_t n) { return format::count(static_cast<double>(n)); }

}  // namespace

std::optional<Check> missingSourceColumn(bool hasFees, int64_t revenueUnits, bool everySourceBlank,
                                         const SourceFeeRule* emptySourceFee, int64_t grossKrw) {
  // One filled-in source is enough to stay silent, because the column then exists and blanks are
  // just blanks.
  if (!hasFees || revenueUnits <= 0 || !everySourceBlank) return std::nullopt;
  // With a null emptySourceFee the note says nothing was deducted; otherwise it quotes the label
  // and rate that reached every donation.
  std::string note = emptySourceFee
                         ? "출처 칸이 없어 모든 후원에 「" + emptySourceFee->label + "」 차감률 " +
                               pctText(emptySourceFee->deductBp) + "%를 적용했어요. 열 지정에서 출처 칸을 골라 주세요"
                         : "출처 칸이 없어 출처별 차감을 하지 않았어요. 열 지정에서 출처 칸을 골라 주세요";
  return Check{"출처없음", "(출처 칸)", grossKrw, note};
}

Check mcWithoutName(Bp pct, int64_t amount) {
  return {"MC대상없음", "(이름 없음)", amount, "MC비 " + pctText(pct) + "%를 받을 사람이 비어 있어요. 이름을 넣어 주세요"};
}

Check unregisteredAgency(const std::string& bj, const std::string& agency) {
  return {"엔터미등록", bj, 0, "「" + agency + "」 엔터가 시즌 설정에 없어서 개인 지급으로 계산했어요"};
}

std::optional<Check> rateUnset(const PayoutRow& row) {
  // Other bases do not pay by rate here, so an unset rate is reported for "amount" alone.
  if (row.rateFrom != "unset" || row.basis != "amount") return std::nullopt;
  return Check{"요율미설정", row.name, row.shareKrw, "지급률을 아직 정하지 않아 0%로 계산했어요"};
}

std::optional<Check> negativePay(const PayoutRow& row) {
  if (row.netPay >= 0) return std::nullopt;
  // The amount keeps its sign while the note shows the sum to pay back: netPay -5000 gives amount
  // -5000 and 5000 in the text.
  return Check{"지급음수", row.name, row.netPay,
               "공제가 지급액보다 커서 " + countText(-row.netPay) + "원을 돌려받아야 해요"};
}

std::optional<Check> unassignedGroup(const PayoutRow& row, int64_t wonOfTotal) {
  if (!row.isUnassigned) return std::nullopt;
  return Check{"미지정후원", row.name, wonOfTotal, "참여 BJ가 비어 있는 후원이에요. 지급 대상을 정해 주세요"};
}

Check excludedPerformer(const std::string& name, int64_t count, int64_t krw) {
  std::string note = count > 0 ? "이 정산에서 뺀 출연자예요. 후원 " + countText(count) + "건 · " + countText(krw) +
                                     "원은 매출 · 지급 · 이체에 넣지 않았어요"
                               : "이 정산에서 뺀 출연자예요. 고른 회차에 후원은 없고, MC비 · 상금 · 이체에도 넣지 않았어요";
  return {"출연자제외", name, krw, note};
}

std::optional<Check> outsideTable(int64_t revenueUnits, int64_t tableUnits, UnitWon u) {
  if (revenueUnits == tableUnits) return std::nullopt;
  // The difference stays in file units for the note and is converted to won for the amount. With
  // 1000 revenue units and 900 in the table, 100 units are reported.
  int64_t diff = revenueUnits - tableUnits;
  return Check{"집계제외", "(표 밖)", wonFloor(diff, u),
               "후원 " + countText(diff) + (u.isOne() ? "원" : "개") +
                   "이 BJ 표에 없어요(대표·미지정 포함 설정). 매출에는 넣었어요"};
}

std::optional<Check> noAccount(const Recipient& r) {
  if (r.transferKrw <= 0 || !isBlank(r.account)) return std::nullopt;
  return Check{"계좌없음", r.name, r.transferKrw, "계좌가 없어 은행 대량이체 파일에 빈 칸으로 들어가요"};
}

std::vector<Check> accountTrouble(const Recipient& r) {
  std::vector<Check> out;
  // Complements noAccount: a positive transfer with a blank account is reported there, one with a
  // filled account is examined here, so the two never both fire.
  if (r.transferKrw <= 0 || isBlank(r.account)) return out;
  for (auto& problem : accountProblems(r.account)) out.push_back({"계좌확인", r.name, r.transferKrw, std::move(problem)});
  return out;
}

Check sharedAccount(const Recipient& r, const std::vector<std::string>& others) {
  std::string names;
  for (const auto& o : others) names += (names.empty() ? "" : ", ") + o;
  return {"계좌확인", r.name, r.transferKrw, names + "와(과) 같은 계좌예요. 한 계좌로 따로따로 보내게 돼요"};
}

std::optional<Check> individualWithoutTax(const Recipient& r) {
  if (r.kind != "individual" || r.taxMode != "none" || r.transferKrw <= 0) return std::nullopt;
  return Check{"세금확인", r.name, r.transferKrw,
               "세금 없이 보내요. 개인(면세 인적용역)에게 주는 돈이면 3.3% 원천징수, 사업자면 부가세 10% 대상이에요. "
               "일부러 뺀 거면 그대로 두세요"};
}

std::optional<Check> agencyFeeWithheld(const Recipient& r) {
  if (r.kind != "agency" || r.taxMode != "withholding33" || r.agencyFeeKrw <= 0) return std::nullopt;
  return Check{"세금확인", r.name, r.agencyFeeKrw,
               "엔터피에서도 3.3%를 떼요. 엔터가 법인이거나 과세사업자면 원천징수가 아니라 세금계산서(부가세 10%)로 "
               "처리해요"};
}

std::optional<Check> prizeWithheld(const PayoutRow& row) {
  // Tests for prize lines, not for their total, so prizes adding up to zero are still reported.
  if (row.prizes.empty() || row.taxMode != "withholding33") return std::nullopt;
  return Check{"세금확인", row.name, row.prizeTotal,
               "순위 상금도 사업소득 3.3%로 계산했어요. 대회 상금처럼 주는 돈이면 기타소득일 수 있어 세무사 확인이 "
               "필요해요"};
}

}  // namespace tb::engine::checks
