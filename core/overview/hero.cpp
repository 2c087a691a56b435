// The hero card: the company's profit (or, for staff, the payout) with the
// bar that splits the company receipt, and the four figures under it.
#include <algorithm>
#include <vector>

#include "core/base/jsnumber.h"
#include "core/base/money.h"
#include "core/engine/exchange_rate_label.h"
#include "core/engine/text_keys.h"
#include "core/format/korean.h"
#include "core/overview/parts.h"

namespace tb::overview {
namespace {

// `krw` is the won the value shows when it is written as money (the page counts
// between two of them); null in the other view units.
Json figure(std::string label, std::string value, Json krw, std::string hint, Json delta = nullptr) {
  // A null `delta` is written out as null rather than left out, so each figure carries the same
  // five keys.
  return Json{{"label", std::move(label)}, {"value", std::move(value)}, {"krw", std::move(krw)},
              {"hint", std::move(hint)},   {"delta", std::move(delta)}};
}

Json wonOf(const ViewUnit& vu, int64_t krw) { return vu.isWon() ? Json(krw) : Json(nullptr); }

// Pay is the pre-tax payout plus the agency fee. The bar, the pay figure and the staff title
// amount all read this one sum, so a change here moves them together.
int64_t payOf(const engine::Summary& s) { return s.payoutPreTaxTotal + s.agencyFeeTotal; }

// The label names the agency only when its fee is part of the sum from payOf, so the words match
// the number beside them.
std::string payLabel(const engine::Summary& s) {
  return s.agencyFeeTotal != 0 ? "BJ · 엔터 지급 (세전)" : "BJ 지급 (세전)";
}

// Rows that are only MC are left out of the head count shown in the hints.
int64_t payeeCount(const engine::SettlementResult& r) {
  return int64_t(std::count_if(r.rows.begin(), r.rows.end(), [](const auto& row) { return !row.isMcOnly; }));
}

std::string exchangeHint(const engine::Summary& s) { return engine::exchangeRateLabel(s.companyNetBp, s.codeGroups); }

// Each part max(0, v) over max(receipt, pay + expenses, 1).
Json barOf(const engine::Summary& s) {
  const int64_t pay = payOf(s);
  // With a receipt of 1000, pay 900 and expenses 300, the profit is -200 and the denominator is
  // 1200: pay takes 75%, expenses 25%, profit 0%. Taking the larger total keeps a loss from
  // pushing the bar past its width, and the 1 avoids dividing by zero when there are no amounts
  // yet.
  const int64_t denom = std::max<int64_t>({s.companyReceiptKrw, pay + s.expenseTotal, 1});
  struct Part {
    const char* key;
    const char* label;
    int64_t krw;
  };
  const Part parts[] = {{"pay", "지급", pay}, {"expenses", "운영 지출", s.expenseTotal}, {"profit", "회사 이익", s.profitKrw}};
  Json segments = Json::array();
  std::vector<std::string> spoken;
  for (const auto& p : parts) {
    // A loss becomes an empty segment, since a negative width cannot be drawn. The product below
    // is taken in 128 bits because a large won amount times 10000 could overflow 64.
    const int64_t v = std::max<int64_t>(0, p.krw);
    // Hundredths of a percent, half up: the width and the text agree.
    const int64_t hundredths = roundDiv128(i128(v) * 10000, denom);
    // For v = 1 over 3, 10000 / 3 rounds to 3333, which gives 33.33. Each part is rounded on its
    // own, so three equal parts add up to 99.99, not 100.
    const double pct = double(hundredths) / 100;
    const std::string text = format::percent(pct);
    segments.push_back(Json{{"key", p.key}, {"label", p.label}, {"width", pct}, {"text", text}});
    spoken.push_back(std::string(p.label) + " " + text);
  }
  return Json{{"segments", segments},
              {"text", "회사 수령액 " + format::won(s.companyReceiptKrw) + " 가운데 " + joined(spoken, ", ")}};
}

Json revenueFigure(const OverviewInputs& in, const ViewUnit& vu) {
  const auto& s = in.result->summary;
  std::vector<std::string> hint;
  // When the value is not in won, the won amount leads the hint so that it is still on the card.
  if (!vu.isWon()) hint.push_back(format::won(s.revenueGrossKrw));
  // The net amount appears only when it differs from the gross; otherwise the donation count takes
  // its place, as 0 when there is no interpreted file.
  if (s.revenueNetKrw != s.revenueGrossKrw) hint.push_back("수수료 뺀 " + format::won(s.revenueNetKrw));
  else hint.push_back("후원 " + countText(in.fi ? in.fi->rowCount : 0) + "건");
  // The unit count is skipped in the unit view, where the value itself already shows it.
  if (in.unitKrw > 1 && vu.view != "unit") hint.push_back("후원하트 " + countText(s.revenueUnits) + "개");
  if (s.unownedKrw != 0) hint.push_back("주인 없는 후원 " + format::won(s.unownedKrw) + " 포함");
  // Revenue is the base of the percent view, so its own share is a fixed 100%, with no division
  // even when revenue is zero.
  const std::string value = vu.view == "pct" ? "100%" : vu.units(s.revenueUnits, s.revenueGrossKrw);
  return figure("매출 (총 후원)", value, wonOf(vu, s.revenueGrossKrw), joined(hint, " · "));
}

// The won value in front of a hint while the view is not won.
std::string withWon(const ViewUnit& vu, int64_t krw, const std::string& hint) {
  // For 5000 won and the hint "3건", a view other than won gets the amount, a separator and "3건".
  // An empty hint gets the amount alone, with no separator left hanging.
  if (vu.isWon()) return hint;
  return hint.empty() ? format::won(krw) : format::won(krw) + " · " + hint;
}

// `field` picks which baseline difference to word. Without a baseline delta the result is null and
// the figure shows no comparison.
Json deltaOf(const OverviewInputs& in, int64_t engine::BaselineDelta::*field) {
  return in.delta ? Json(deltaText((*in.delta).*field)) : Json(nullptr);
}

Json profitHero(const OverviewInputs& in, const ViewUnit& vu) {
  const auto& s = in.result->summary;
  const std::optional<double>& margin = s.marginPct;
  std::string big, beside;
  const Json bigKrw = wonOf(vu, s.profitKrw);
  if (vu.view == "pct") {
    // The large percentage is a share of the company receipt, unlike the figures below it, which
    // are shares of revenue. A receipt of zero or less has no meaningful share and shows the dash.
    big = s.companyReceiptKrw > 0 ? ViewUnit::share(s.profitKrw, s.companyReceiptKrw) : std::string(kNoShare);
    beside = "회사 수령액 대비 · 이익 " + format::won(s.profitKrw);
  } else {
    big = vu.money(s.profitKrw);
    if (margin) beside = "이익률 " + format::percent(*margin);
  }
  Json delta = nullptr;
  if (in.delta) delta = deltaText(in.delta->profitKrw);

  std::vector<std::string> payHint;
  if (!vu.isWon()) payHint.push_back(format::won(payOf(s)));
  // Remembers the hint's size before the optional notes, so the head count is added only if none
  // of them was. In a percent view without extras the size stays 1 and the count is added; a prize
  // makes it 2 and the count is dropped.
  const size_t fixedParts = payHint.size();
  if (s.prizeTotal != 0) payHint.push_back("직급 상금 " + format::won(s.prizeTotal) + " 포함");
  if (s.agencyFeeTotal != 0) payHint.push_back("엔터피 " + format::won(s.agencyFeeTotal) + " 포함");
  if (s.withholdingTotal != 0) payHint.push_back("원천징수 " + format::won(s.withholdingTotal) + " 포함");
  if (payHint.size() == fixedParts) payHint.push_back(countText(payeeCount(*in.result)) + "명");
  Json payDelta = nullptr;
  // Adds the same two parts as payOf, so the change refers to the amount the figure shows.
  if (in.delta) payDelta = deltaText(in.delta->payoutPreTaxTotal + in.delta->agencyFeeTotal);

  Json figures = Json::array();
  figures.push_back(revenueFigure(in, vu));
  figures.push_back(figure("회사 수령액", vu.money(s.companyReceiptKrw), wonOf(vu, s.companyReceiptKrw),
                           withWon(vu, s.companyReceiptKrw, exchangeHint(s)), deltaOf(in, &engine::BaselineDelta::companyReceiptKrw)));
  figures.push_back(figure(payLabel(s), vu.money(payOf(s)), wonOf(vu, payOf(s)), joined(payHint, " · "), payDelta));
  figures.push_back(figure("운영 지출", vu.money(s.expenseTotal), wonOf(vu, s.expenseTotal),
                           withWon(vu, s.expenseTotal, countText(int64_t(s.expenses.size())) + "건"),
                           deltaOf(in, &engine::BaselineDelta::expenseTotal)));
  Json notes = Json::array();
  // The card mixes two bases in this view, so the note tells the reader which percentage is of
  // what.
  if (vu.view == "pct") notes.push_back("아래 %는 매출(총 후원) 대비, 위 이익률은 회사 수령액 대비예요");
  if (s.vatTotal != 0) notes.push_back("부가세 " + format::won(s.vatTotal) + "은 이체에만 더하고 이익에는 넣지 않았어요");
  return Json{{"mode", "profit"},   {"title", seasonTitle(*in.result) + " 회사 이익"},
              {"big", big},         {"bigKrw", bigKrw},
              {"beside", beside},   {"delta", delta},     {"bar", barOf(s)},
              {"figures", figures}, {"notes", notes}};
}

Json staffHero(const OverviewInputs& in) {
  const auto& s = in.result->summary;
  // A default ViewUnit is won, so staff amounts ignore whatever view was requested.
  const ViewUnit won;
  Json figures = Json::array();
  figures.push_back(revenueFigure(in, won));
  figures.push_back(figure("회사 수령액", format::won(s.companyReceiptKrw), s.companyReceiptKrw, exchangeHint(s)));
  figures.push_back(figure("실제 이체 합계", format::won(s.netTransferTotal), s.netTransferTotal,
                           s.withholdingTotal != 0 ? "원천징수 " + format::won(s.withholdingTotal) + " 뺀 금액"
                                                   : countText(payeeCount(*in.result)) + "명"));
  // Neither expenses, profit nor the bar goes into this object, because the bar would reveal both
  // to staff. Keep them out of any key added here.
  return Json{{"mode", "staff"},
              {"title", seasonTitle(*in.result) + " 지급"},
              {"big", format::won(payOf(s))},
              {"bigKrw", payOf(s)},
              {"chip", payLabel(s)},
              {"figures", figures},
              {"notes", Json::array({"실무자 계정이라 운영 지출 · 회사 이익은 대표 · 관리자만 봐요"})}};
}

// Takes no view unit: both figures are in won. Pay and profit are left out until the rate is set,
// and `action` names the step that sets it.
Json unsetHero(const OverviewInputs& in) {
  const auto& s = in.result->summary;
  Json figures = Json::array();
  figures.push_back(figure("매출 (총 후원)", format::won(s.revenueGrossKrw), s.revenueGrossKrw,
                           in.unitKrw > 1 ? "후원하트 " + countText(s.revenueUnits) + "개" : std::string()));
  figures.push_back(figure("회사 수령액", format::won(s.companyReceiptKrw), s.companyReceiptKrw, ""));
  return Json{{"mode", "unset"},
              {"title", seasonTitle(*in.result) + " 회사 이익"},
              {"line", "지급률을 정하면 BJ 지급과 회사 이익을 계산해요"},
              {"figures", figures},
              {"action", Json{{"label", "지급률 정하기"}, {"step", "rate"}}}};
}

}  // namespace

std::string seasonTitle(const engine::SettlementResult& r) {
  return engine::isBlank(r.config.season) ? std::string("이번 시즌") : r.config.season;
}

// One row is enough. Only rows on the "amount" basis count, so a row on another basis without a
// rate does not hold back the hero.
bool hasUnsetRate(const engine::SettlementResult& r) {
  return std::any_of(r.rows.begin(), r.rows.end(),
                     [](const auto& row) { return row.rateFrom == "unset" && row.basis == "amount"; });
}

// viewOptions compares this text with "별풍선" to choose its label, so a change of wording here must
// be made there too.
std::string unitName(const engine::SettlementResult& r) { return r.config.platform == "soop" ? "별풍선" : "하트"; }

// The order matters: a missing rate wins over the staff check, so staff also get the unset card.
// `in.result` must not be null; overviewOf returns earlier in that case.
Json heroOf(const OverviewInputs& in, const ViewUnit& vu) {
  if (hasUnsetRate(*in.result)) return unsetHero(in);
  if (in.staff) return staffHero(in);
  return profitHero(in, vu);
}

}  // namespace tb::overview
