// The BJ section: one row per payout row in the view unit, for the table
// (columns) and the list (sub-line and note) alike, the search from 15 rows
// and the footer's sums of the rows shown.
#include <algorithm>

#include "core/engine/arith.h"
#include "core/engine/text_keys.h"
#include "core/format/korean.h"
#include "core/overview/parts.h"
#include "core/text/unicode.h"

namespace tb::overview {
namespace {

// NFC, lower case, no white space: what the search compares.
std::string searchKey(std::string_view s) { return engine::withoutSpaces(text::jsLower(text::nfc(s))); }

// Such a row is paid without a share of donations, so its base cell stays blank and it has no rate
// to edit.
bool isFixed(const engine::PayoutRow& row) { return row.basis == "none"; }

struct RowFacts {
  int64_t amountKrw = 0;  // the amount column's won
  // The same amount counted in the file's own units, for the unit view.
  int64_t units = 0;
};

// Rows paid by rate carry their donations in the payout row. A fixed row's donations are looked up
// by name in the imported groups instead, so the amount column still shows what came in. Without
// an import, or without a group of that name, they stay zero; MC-only rows are zero throughout.
RowFacts factsOf(const engine::PayoutRow& row, const OverviewInputs& in) {
  if (row.isMcOnly) return {};
  if (!isFixed(row)) return {row.grossKrw, row.quantity};
  int64_t units = 0;
  if (in.fi)
    for (const auto& g : in.fi->result.groups)
      if (g.name == row.name) units = g.totalAmount;
  return {engine::wonFloor(units, engine::UnitWon::of(double(in.unitKrw))), units};
}

// The last round with a non-blank label wins: "A", blank, "B" gives "B", and "A", blank gives "A".
std::string rankLabel(const std::string& name, const OverviewInputs& in) {
  if (!in.fi) return "";
  std::string label;
  for (const auto& round : in.fi->rounds)
    if (const auto* ranks = in.fi->fileRanks.find(round))
      if (const auto* l = ranks->find(name); l && !engine::isBlank(*l)) label = *l;
  return label;
}

// Empty title and kind are left out of the object rather than sent as empty strings.
Json badge(std::string text, std::string title = "", std::string kind = "") {
  Json b{{"text", std::move(text)}};
  if (!title.empty()) b["title"] = std::move(title);
  if (!kind.empty()) b["kind"] = std::move(kind);
  return b;
}

// Only the plus sign is added by hand; a negative amount brings its own minus from format::won.
std::string adjustText(int64_t krw) {
  if (krw == 0) return "없음";
  return krw > 0 ? "+" + format::won(krw) : format::won(krw);
}

// The fixed case comes first, so a row without a rate never asks for one with "정하기".
std::string rateText(const engine::PayoutRow& row) {
  if (isFixed(row)) return row.mcFeeKrw != 0 ? "MC비" : "지급 없음";
  if (row.rateFrom == "unset") return "정하기";
  const std::string pct = format::percent(engine::pctOf(row.rateBp));
  return row.rateFrom == "season" ? "기본 " + pct : pct;
}

// MC-only is tested before fixed, so a row that is both gets the more specific text. The quantity
// reads as a count when one unit is worth more than 1 won, otherwise as won.
std::string listSubLine(const engine::PayoutRow& row, const OverviewInputs& in) {
  if (row.isMcOnly) return "MC비만 받아요 · 후원 표에는 없는 사람";
  if (isFixed(row)) return "고정 지급 · 후원과 연동하지 않아요";
  return row.basisLabel + " " + countText(row.quantity) + (in.unitKrw > 1 ? "개" : "원") + " · 지급률 " +
         format::percent(engine::pctOf(row.rateBp));
}

// The first matching case wins: money to get back, nothing to pay, payment through the agency,
// then taxes. Outside the won view the note starts with the net pay in won, because the main
// figure there is in units or percent.
std::string netNote(const engine::PayoutRow& row, const ViewUnit& vu) {
  std::string note;
  if (row.netPay < 0) note = "돌려받을 금액";
  else if (row.preTaxKrw == 0 && row.netPay == 0) note = "지급 없음";
  else if (row.paidToAgency) note = row.payee + format::particle(row.payee, "으로/로") + " 모아 보냄";
  else {
    note = format::taxNote(row.vatKrw, row.incomeTax + row.localTax);
    if (note.empty()) note = "세금 없음";
  }
  return vu.isWon() ? note : format::won(row.netPay) + " · " + note;
}

// An unknown mode reads the same as no tax.
std::string defaultTaxShort(std::string_view mode) {
  if (mode == "withholding33") return "3.3%";
  if (mode == "vat10") return "부가세";
  return "없음";
}

// The table's own-rate field: null for rows paid without a rate.
Json rateField(const engine::PayoutRow& row, const engine::PayeeRule* rule, const engine::SettlementConfig& c) {
  if (isFixed(row)) return nullptr;
  // Null means the payee has no rate of its own, and the placeholder shows the season's default.
  // An own rate of 0% is still a value, since the test is for presence.
  Json value = rule && rule->rateBp ? Json(engine::pctOf(*rule->rateBp)) : Json(nullptr);
  return Json{{"value", value},
              {"placeholder", c.defaultRateBp ? "기본 " + format::percent(engine::pctOf(*c.defaultRateBp)) : "정하기"}};
}

// The agency select: "개인" and the agencies, while agencies exist.
Json agencyChoice(const engine::PayoutRow& row, const engine::PayeeRule* rule, const engine::SettlementConfig& c) {
  if (c.agencies.empty() || row.isUnassigned) return nullptr;
  Json options = Json::array({Json{{"value", ""}, {"label", "개인"}}});
  // Both names are compared trimmed, but the value sent is the agency's name exactly as listed, so
  // it matches one of the options. Blank agency names are not offered.
  const std::string own = rule ? engine::trimmed(rule->agency) : std::string();
  // An agency missing from the season is paid as an individual (the checks say
  // so): the select shows that instead of an empty choice.
  std::string value;
  for (const auto& a : c.agencies)
    if (!engine::isBlank(a.name)) {
      options.push_back(Json{{"value", a.name}, {"label", a.name}});
      if (!own.empty() && engine::trimmed(a.name) == own) value = a.name;
    }
  return Json{{"value", value}, {"options", options}};
}

// The tax select; a row paid through its agency follows the agency's mode.
Json taxChoice(const engine::PayoutRow& row, const engine::PayeeRule* rule, const engine::SettlementConfig& c) {
  if (row.paidToAgency) return nullptr;
  // The empty value stands for following the season's default, which is also what a payee without
  // a tax mode of its own selects.
  Json options = Json::array({Json{{"value", ""}, {"label", "기본 · " + defaultTaxShort(c.defaultTaxMode)}}});
  for (const char* mode : {"none", "withholding33", "vat10"})
    options.push_back(Json{{"value", mode}, {"label", format::taxModeLabel(mode)}});
  return Json{{"value", rule && rule->taxMode ? *rule->taxMode : std::string()}, {"options", options}};
}

// Money of a row in the view unit; in `pct` a share of the row's own amount.
std::string rowMoney(int64_t krw, int64_t amountKrw, const ViewUnit& vu) {
  return vu.view == "pct" ? ViewUnit::share(krw, amountKrw) : vu.money(krw);
}

Json rowOf(const engine::PayoutRow& row, const OverviewInputs& in, const ViewUnit& vu) {
  const RowFacts f = factsOf(row, in);
  // badges goes with the table and listBadges with the list. The agency, default-rate and recovery
  // badges go only to the list; the rank and the remark go only to the table.
  Json badges = Json::array(), listBadges = Json::array();
  auto both = [&](Json b) {
    badges.push_back(b);
    listBadges.push_back(std::move(b));
  };
  if (auto rank = rankLabel(row.name, in); !rank.empty()) badges.push_back(badge(rank));
  if (row.isRepresentative) both(badge("대표"));
  if (row.isUnassigned) both(badge("주인 없음"));
  if (row.isMcOnly || row.mcFeeKrw != 0) both(badge("MC"));
  if (in.fi)
    if (const auto* m = in.fi->merged.find(row.name)) {
      std::string names;
      for (const auto& n : m->names) names += (names.empty() ? "" : ", ") + n;
      both(badge("합침", "같은 사람: " + names));
    }
  if (!row.agency.empty()) listBadges.push_back(badge(row.agency, "", row.paidToAgency ? "paid-through" : "agency"));
  if (row.rateFrom == "unset" && !isFixed(row)) both(badge("지급률 미정"));
  if (row.rateFrom == "season" && !isFixed(row)) listBadges.push_back(badge("기본"));
  if (row.netPay < 0) listBadges.push_back(badge("회수 필요", "", "danger"));
  if (row.note && !engine::isBlank(*row.note)) badges.push_back(badge("비고", *row.note));

  Json amount;
  if (vu.view == "won") {
    amount = Json{{"main", format::won(f.amountKrw)}, {"sub", in.unitKrw > 1 ? countText(f.units) + "개" : ""}};
  } else {
    // In percent view the amount is a share of the whole revenue, while the net below is a share
    // of this row's amount. With revenue 1,000,000, an amount of 200,000 and net pay of 120,000
    // they are 20% and 60%.
    amount = Json{{"main", vu.view == "unit" ? countText(f.units) + "개" : ViewUnit::share(f.amountKrw, vu.revenueKrw)},
                  {"sub", format::won(f.amountKrw)}};
  }
  Json net{{"main", rowMoney(row.netPay, f.amountKrw, vu)},
           {"sub", vu.isWon() ? "" : format::won(row.netPay)},
           {"company", "회사 " + rowMoney(row.companyShareKrw, f.amountKrw, vu)},
           {"delta", nullptr}};
  if (in.delta)
    if (const auto* d = in.delta->rows.find(row.name)) net["delta"] = deltaText(*d, "기준 ");
  std::string tax;
  if (row.paidToAgency) tax = row.payee + " 기준";
  else tax = row.taxModeLabel;
  // The state may be absent, and so may a rule for this name; the field builders take a null rule
  // as nothing set. in.result, by contrast, must be present.
  const engine::PayeeRule* rule = in.state ? in.state->rules.find(row.name) : nullptr;
  const engine::SettlementConfig& config = in.result->config;
  return Json{{"name", row.name},
              {"badges", badges},
              {"listBadges", listBadges},
              {"negative", row.netPay < 0},
              {"amount", amount},
              {"base", isFixed(row) ? std::string() : format::won(row.baseKrw)},
              {"rate", rateText(row)},
              {"rateField", rateField(row, rule, config)},
              {"agencyChoice", agencyChoice(row, rule, config)},
              {"taxChoice", taxChoice(row, rule, config)},
              {"agency", row.paidToAgency ? row.payee : std::string("개인")},
              {"tax", tax},
              {"adjust", adjustText(row.supportTotal - row.deductionTotal + row.mcFeeKrw)},
              {"net", net},
              {"sub", listSubLine(row, in)},
              {"note", row.note && !engine::isBlank(*row.note) ? "비고 · " + *row.note : std::string()},
              {"netNote", netNote(row, vu)}};
}

}  // namespace

// Needs in.result to be set. One pass over the rows both filters and sums, so the totals describe
// exactly the rows shown.
Json bjSectionOf(const OverviewInputs& in, const ViewUnit& vu) {
  const auto& rows = in.result->rows;
  // Below the threshold no search box is offered, so in.query is ignored too; otherwise a leftover
  // query would hide rows with no way to clear it.
  const bool searchable = rows.size() >= kSearchFrom;
  const std::string key = searchable ? searchKey(in.query) : std::string();
  Json shown = Json::array();
  int64_t amount = 0, base = 0, adjust = 0, net = 0, company = 0, units = 0;
  for (const auto& row : rows) {
    // Both sides go through searchKey, so case and spaces do not matter and any part of a name
    // matches. A query of spaces alone gives an empty key and hides nothing.
    if (!key.empty() && searchKey(row.name).find(key) == std::string::npos) continue;
    const RowFacts f = factsOf(row, in);
    amount += f.amountKrw;
    units += f.units;
    // Fixed rows show no base, so theirs is kept out of the sum to match the column.
    if (!isFixed(row)) base += row.baseKrw;
    // The same sum as in the row's adjust cell: support 50,000, deductions 20,000 and an MC fee of
    // 30,000 make +60,000. Change both together.
    adjust += row.supportTotal - row.deductionTotal + row.mcFeeKrw;
    net += row.netPay;
    company += row.companyShareKrw;
    shown.push_back(rowOf(row, in, vu));
  }
  const bool narrowed = !key.empty();
  const int64_t n = int64_t(rows.size()), k = int64_t(shown.size());
  // Percentages are taken from the sums, not averaged over rows: net 50,000 of 100,000 and 240,000
  // of 300,000 give 290,000 / 400,000 = 72.5%, not 65%.
  Json totals{{"label", narrowed ? countText(k) + "명 합계" : std::string("합계")},
              {"amount", vu.view == "won" ? format::won(amount) : vu.view == "unit" ? countText(units) + "개" : ViewUnit::share(amount, vu.revenueKrw)},
              {"base", format::won(base)},
              {"adjust", adjustText(adjust)},
              {"net", rowMoney(net, amount, vu)},
              {"company", "회사 " + rowMoney(company, amount, vu)}};
  std::string empty;
  // No rows at all points to the import settings; rows that the search filtered out name the query
  // instead.
  if (rows.empty()) empty = "집계된 BJ가 없어요. 「후원 파일」에서 열 인식이나 포함 설정을 확인해 주세요.";
  else if (shown.empty()) empty = "「" + in.query + "」 이름의 BJ가 없어요.";
  const std::string unit = unitName(*in.result);
  // The heading counts all rows even while a search narrows the list, whereas netTotal covers only
  // the rows shown.
  return Json{{"heading", "BJ별 지급 " + countText(n) + "명"},
              {"narrowed", narrowed ? countText(k) + "명 " : std::string()},
              {"netTotalLabel", "실이체 합계"},
              {"netTotal", format::won(net)},
              {"netTotalKrw", net},
              {"search", searchable ? Json{{"placeholder", "BJ 이름 찾기 (" + countText(n) + "명)"}} : Json(nullptr)},
              {"empty", empty},
              {"columns", Json{{"amount", vu.view == "unit" ? unit + " 개수" : vu.view == "pct" ? "후원 비중" : "후원 금액"},
                               {"net", vu.view == "pct" ? "실이체 비율" : "실이체액"},
                               {"netSub", vu.view == "pct" ? "회사 몫 비율 · 후원 대비" : "회사 몫"}}},
              {"rows", shown},
              {"totals", totals},
              {"tableFooter", "BJ를 누르면 계산 과정과 지원금 · 공제가 보여요"},
              {"listFooter", "BJ를 누르면 지급률 · 세금 · 엔터를 바꿀 수 있어요"}};
}

}  // namespace tb::overview
