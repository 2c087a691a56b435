/*
 * Builds the withholding-tax card and the pay-date card as JSON with finished texts. Both only
 * read their inputs. The pay-date card starts with the texts that hold in each case and gains its
 * status, tone and calendar button once a due date is known.
 */
#include "core/session/pay_cards.h"

#include "core/engine/pay_schedule.h"
#include "core/engine/stored_fields.h"
#include "core/format/korean.h"
#include "core/session/payment_lists.h"

namespace tb::session {

using format::won;

Json withholdingCard(const std::optional<engine::WithholdingReport>& report) {
  if (!report || report->lines.empty()) return nullptr;
  const auto& w = *report;
  return Json{{"heading", "원천세 신고 " + std::to_string(w.people) + "곳"},
              {"side", "원천징수 " + won(w.incomeTax + w.localTax)},
              {"text", "소득세 " + won(w.incomeTax) + " + 지방소득세 " + won(w.localTax) + " · 지급액 " + won(w.paidKrw) +
                           ". 지급한 달의 다음 달 10일까지 원천세를 신고 · 납부하고, 다음 달 말일까지 간이지급명세서를 내요. "
                           "받는 분별 금액은 대표용 최종 집계의 「원천세 신고용」 시트에 있어요."}};
}

Json payDateCard(const PayDateInputs& in) {
  const auto& config = in.state->config;
  Json card{{"heading", "정산 예정일"},
            {"note", "캘린더에는 날짜와 시즌 이름만 들어가요. 금액 · 이름은 넣지 않아요."},
            {"statuses",
             {{"saved", in.desktop ? "캘린더 파일을 저장했어요. 열면 캘린더에 추가돼요"
                                   : "캘린더 파일을 받았어요. 휴대폰에서 열면 캘린더에 추가돼요"},
              {"cancelled", "저장을 취소했어요"},
              {"failed", "저장하지 못했어요. 원래 오류: "}}}};
  const auto due = engine::dueDate(config, in.today);
  // Returns the card without side, tone and calendar, so a reader of the JSON must allow for their
  // absence.
  if (!due) {
    card["text"] = "BJ · 엔터에 보내는 날을 정해 두면 2일 전부터 알려 드려요.";
    return card;
  }
  // Both conditions are needed: the cycle is dereferenced for the label just below.
  const bool cycle = due->from == "cycle" && config.payCycle;
  card["side"] = (cycle ? engine::cycleLabel(*config.payCycle) + " · 다음 " : std::string()) + engine::dateLabel(due->date);
  const auto final = currentFinal(*in.state, in.period);
  // Once finalized, the stored transfer total replaces today's. With 900,000 in the snapshot and
  // 950,000 now, the status is worked out on 900,000. A snapshot without a numeric total falls
  // back to today's amount.
  int64_t amount = in.result->summary.netTransferTotal;
  if (final)
    if (auto total = engine::stored::number(*final->snapshot, "transferTotal")) amount = static_cast<int64_t>(*total);
  const auto status = engine::payStatus(*due, in.today, final.has_value(), amount);
  card["text"] = status.text;
  card["tone"] = status.tone;
  card["calendar"] = cycle ? "캘린더에 반복 알림 넣기" : "캘린더에 알림 넣기";
  return card;
}

}  // namespace tb::session
