// The baseline card: set the conditions of now as the baseline, and while
// they differ, how profit and the transfer total moved against it.
#include "core/format/korean.h"
#include "core/overview/parts.h"

namespace tb::overview {
namespace {

Json act(const char* label, const char* op) { return Json{{"label", label}, {"op", op}}; }

}  // namespace

Json baselineCardOf(const OverviewInputs& in) {
  if (!in.result || hasUnsetRate(*in.result)) return nullptr;
  const auto& baseline = in.state->baseline;
  if (!baseline) {
    return Json{{"text", in.staff ? "기준을 잡아 두면 조건을 바꿀 때 이체 차액을 보여 드려요"
                                  : "기준을 잡아 두면 조건을 바꿀 때 이익 · 이체 차액을 보여 드려요"},
                {"acts", Json::array({act("지금 조건을 기준으로", "setBaselineNow")})}};
  }
  const std::string when = "기준 조건(" + format::koreanDate(baseline->on) + ")";
  if (!in.delta)
    return Json{{"text", when + "과 같은 조건이에요"}, {"acts", Json::array({act("기준 지우기", "clearBaseline")})}};
  std::string text = when + "과 다르게 계산 중이에요. 차이는 기준 조건 대비예요";
  if (!in.staff) text += " · 회사 이익 " + deltaText(in.delta->profitKrw, "");
  text += " · 이체 합계 " + deltaText(in.delta->netTransferTotal, "");
  return Json{{"text", text},
              {"acts", Json::array({act("지금 조건을 기준으로", "setBaselineNow"), act("기준 조건으로 되돌리기", "revertBaseline")})}};
}

}  // namespace tb::overview
