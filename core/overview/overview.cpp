/*
 * Assembles the results overview as one JSON object. The check card is built first because it is
 * sent with or without a settlement result. With a result, the view unit is settled next and
 * handed to the hero and the BJ section, while the other parts work from the inputs alone.
 */
#include "core/overview/overview.h"

#include "core/format/korean.h"
#include "core/overview/parts.h"

namespace tb::overview {
namespace {

Json viewOptions(const OverviewInputs& in) {
  Json options = Json::array();
  options.push_back(Json{{"id", "won"}, {"label", "원화로 보기"}});
  if (in.unitKrw > 1)
    options.push_back(Json{{"id", "unit"}, {"label", unitName(*in.result) == "별풍선" ? "별풍선으로 보기" : "하트로 보기"}});
  options.push_back(Json{{"id", "pct"}, {"label", "이익률로 보기"}});
  return options;
}

}  // namespace

Json overviewOf(const OverviewInputs& in) {
  Json checks = Json::array();
  for (const auto& e : in.checks) checks.push_back(analysis::toJson(e));
  Json checkCard{{"heading", "확인이 필요해요"},
                 {"count", format::count(double(in.checks.size())) + "건"},
                 {"entries", checks}};
  if (!in.writesSince.empty()) checkCard["writesSince"] = in.writesSince;
  // Round and performer chips are still built here, so both must cope with a null result.
  if (!in.result) {
    return Json{{"view", "won"}, {"checks", checkCard}, {"hero", nullptr}, {"baseline", nullptr},
                {"rounds", roundChipsOf(in)}, {"performers", performerChipsOf(in)}, {"bjSection", nullptr},
                {"summary", nullptr}};
  }
  ViewUnit vu;
  vu.view = effectiveView(in.view, in.unitKrw);
  // Must run before heroOf and bjSectionOf read `vu`, or a staff request for "pct" would reach
  // them.
  if (in.staff && vu.view == "pct") vu.view = "won";  // staff see no margin
  vu.unitKrw = in.unitKrw;
  vu.revenueKrw = in.result->summary.revenueGrossKrw;
  return Json{{"view", vu.view},
              {"viewOptions", in.staff ? Json::array() : viewOptions(in)},
              {"checks", checkCard},
              {"hero", heroOf(in, vu)},
              {"baseline", baselineCardOf(in)},
              {"rounds", roundChipsOf(in)},
              {"performers", performerChipsOf(in)},
              {"bjSection", bjSectionOf(in, vu)},
              {"summary", summaryTextOf(in)}};
}

}  // namespace tb::overview
