/*
 * Turns the finalized seasons stored in each workspace into profit rows, channel totals, a company
 * total and bar charts. readWorkspaceMeta restores the workspace list, and profitByWorkspace then
 * walks it, loading each payout state and sorting its snapshots by date. The resulting rows feed
 * profitBars and the channel totals feed companyTotal. Margins are carried as whole tenths of a
 * percent and become decimals when written as JSON.
 */
#include "core/engine/season_profit.h"

#include <algorithm>

#include "core/base/money.h"
#include "core/engine/company_profile.h"
#include "core/engine/stored_fields.h"
#include "core/text/unicode.h"

namespace tb::engine {
namespace {

using namespace stored;

// A missing or non-numeric value reads as 0, and a huge one is cut to the company limit on either
// side, so a damaged snapshot cannot put an unbounded figure into the totals.
int64_t storedInteger(const Json& j, std::string_view key) {
  auto v = number(j, key);
  return v ? std::clamp(wholeTowardZero(*v), -kCompanyAmountMaxKrw, kCompanyAmountMaxKrw) : 0;
}

struct Snapshot {
  std::string season, on;
  std::optional<FinalSummary> summary;
};

std::vector<Snapshot> snapshotsInOrder(const PayoutState& state) {
  std::vector<Snapshot> out;
  for (const auto& [period, snap] : state.finals) out.push_back({text(snap, "season"), text(snap, "on"), readFinalSummary(snap)});
  // Dates are compared as text, so the order is by time just as far as the stored form sorts that
  // way. Equal dates fall back to the season name, and full ties keep their stored order.
  // profitByWorkspace relies on this order for its margin changes.
  std::stable_sort(out.begin(), out.end(), [](const Snapshot& a, const Snapshot& b) {
    if (a.on != b.on) return a.on < b.on;
    return text::koCompare(a.season, b.season) < 0;
  });
  return out;
}

}  // namespace

// Without a summary object there is no result, but an object lacking some fields still gives one,
// with zeros in their place.
std::optional<FinalSummary> readFinalSummary(const Json& snapshot) {
  const Json* s = member(snapshot, "summary");
  if (!s || !s->is_object()) return std::nullopt;
  FinalSummary f;
  f.platform = text(*s, "platform");
  f.revenueGrossKrw = storedInteger(*s, "revenueGrossKrw");
  f.companyReceiptKrw = storedInteger(*s, "companyReceiptKrw");
  f.payoutKrw = storedInteger(*s, "payoutKrw");
  f.agencyFeeKrw = storedInteger(*s, "agencyFeeKrw");
  f.expenseKrw = storedInteger(*s, "expenseKrw");
  f.profitKrw = storedInteger(*s, "profitKrw");
  f.bjCount = storedInteger(*s, "bjCount");
  return f;
}

std::optional<int64_t> marginTenths(int64_t profitKrw, int64_t receiptKrw) {
  if (receiptKrw <= 0) return std::nullopt;
  // Profit 250 on a receipt of 2000 gives 250 × 1000 / 2000 = 125, meaning 12.5%. The product is
  // formed in 128 bits because multiplying by 1000 could overflow 64.
  return static_cast<int64_t>(roundDiv128(static_cast<i128>(profitKrw) * 1000, receiptKrw));
}

WorkspaceMeta readWorkspaceMeta(const Json& value) {
  // Parsing runs with exceptions off, so malformed text gives a discarded value instead of a
  // throw.
  Json parsed = value.is_string() ? Json::parse(value.get<std::string>(), nullptr, false) : value;
  WorkspaceMeta m;
  if (const Json* list = member(parsed, "list"); list && list->is_array())
    for (const auto& e : *list) {
      auto id = optText(e, "id");
      if (!id || id->empty()) continue;
      // On a repeated id the first entry wins, since other lookups go by id.
      bool seen = std::any_of(m.list.begin(), m.list.end(), [&](const WorkspaceEntry& w) { return w.id == *id; });
      if (!seen) m.list.push_back({*id, text(e, "name")});
    }
  // From here on the list has at least one entry, which front() below depends on.
  if (m.list.empty()) m.list.push_back({"main", "기본"});
  m.active = text(parsed, "active");
  if (std::none_of(m.list.begin(), m.list.end(), [&](const WorkspaceEntry& w) { return w.id == m.active; }))
    m.active = m.list.front().id;
  if (const Json* others = member(parsed, "others"); others && others->is_object())
    for (const auto& [id, stateText] : others->items())
      if (stateText.is_string()) m.others[id] = stateText.get<std::string>();
  if (const Json* company = member(parsed, "company")) m.company = *company;
  return m;
}

ProfitByWorkspace profitByWorkspace(const WorkspaceMeta& meta, const PayoutState& activeState) {
  ProfitByWorkspace out;
  for (const auto& w : meta.list) {
    // Declared outside the branch because state may point to it until the end of this pass.
    PayoutState stored;
    const PayoutState* state = &activeState;
    if (w.id != meta.active) {
      const std::string* text = meta.others.find(w.id);
      // A listed workspace with no stored text is skipped, as is one without finalized seasons
      // below; neither gets a channel.
      if (!text) continue;
      stored = readState(std::string_view(*text));
      state = &stored;
    }
    auto snaps = snapshotsInOrder(*state);
    if (snaps.empty()) continue;
    ChannelTotal total{w.id, w.name};
    std::optional<int64_t> lastMargin;
    for (auto& s : snaps) {
      SeasonRow row{w.id, w.name, s.season, s.on, s.summary};
      // A season without a summary still gets its row but adds nothing to the totals, not even to
      // the season count.
      if (s.summary) {
        row.marginTenths = marginTenths(s.summary->profitKrw, s.summary->companyReceiptKrw);
        ++total.seasons;
        total.revenueGrossKrw += s.summary->revenueGrossKrw;
        total.companyReceiptKrw += s.summary->companyReceiptKrw;
        total.profitKrw += s.summary->profitKrw;
      }
      // lastMargin moves on just when a row has a margin, so gaps are bridged: 125, nothing, 150
      // gives the third row a change of 25, or 2.5 points.
      if (row.marginTenths) {
        if (lastMargin) row.marginDeltaTenths = *row.marginTenths - *lastMargin;
        lastMargin = row.marginTenths;
      }
      out.seasons.push_back(std::move(row));
    }
    // Taken from the sums, not averaged over seasons: profits 100 and 900 on receipts 1000 and
    // 3000 give 1000 / 4000, so 250 tenths, where averaging 10% and 30% would give 20%.
    total.marginTenths = marginTenths(total.profitKrw, total.companyReceiptKrw);
    out.channels.push_back(std::move(total));
  }
  return out;
}

std::optional<ChannelTotal> companyTotal(const std::vector<ChannelTotal>& channels) {
  ChannelTotal t{"", std::string(kCompanyTotalName)};
  for (const auto& c : channels) {
    t.seasons += c.seasons;
    t.revenueGrossKrw += c.revenueGrossKrw;
    t.companyReceiptKrw += c.companyReceiptKrw;
    t.profitKrw += c.profitKrw;
  }
  if (t.seasons == 0) return std::nullopt;
  // Again computed from the sums, so larger channels weigh more than small ones.
  t.marginTenths = marginTenths(t.profitKrw, t.companyReceiptKrw);
  return t;
}

// Both ends start at 0, so the zero line stays within the range: profits 300 and 500 give top 500
// and bottom 0.
BarRange barRange(const std::vector<ProfitBar>& bars) {
  BarRange r;
  for (const auto& b : bars) {
    r.top = std::max(r.top, b.profitKrw);
    r.bottom = std::min(r.bottom, b.profitKrw);
  }
  return r;
}

std::vector<ProfitChart> profitBars(const std::vector<SeasonRow>& seasons) {
  std::vector<ProfitChart> out;
  for (const auto& row : seasons) {
    if (!row.summary) continue;
    // Compares with the last chart alone, so rows of one workspace must be adjacent, as
    // profitByWorkspace leaves them; scattered rows would split into several charts.
    if (out.empty() || out.back().workspaceId != row.workspaceId) out.push_back({row.workspaceId, row.workspace});
    const FinalSummary& s = *row.summary;
    out.back().bars.push_back({row.season, row.on, s.profitKrw, s.revenueGrossKrw, s.companyReceiptKrw, row.marginTenths});
  }
  std::erase_if(out, [](const ProfitChart& c) { return c.bars.size() < 2; });
  for (auto& c : out) c.range = barRange(c.bars);
  return out;
}

Json tenthsJson(const std::optional<int64_t>& tenths) {
  return tenths ? scaledNumber(*tenths, 10) : Json(nullptr);
}

Json toJson(const FinalSummary& s) {
  return Json{{"platform", s.platform},           {"revenueGrossKrw", s.revenueGrossKrw},
              {"companyReceiptKrw", s.companyReceiptKrw}, {"payoutKrw", s.payoutKrw},
              {"agencyFeeKrw", s.agencyFeeKrw},   {"expenseKrw", s.expenseKrw},
              {"profitKrw", s.profitKrw},         {"bjCount", s.bjCount}};
}

Json toJson(const SeasonRow& r) {
  Json out{{"workspaceId", r.workspaceId},
           {"workspace", r.workspace},
           {"season", r.season},
           {"on", r.on},
           {"summary", r.summary ? toJson(*r.summary) : Json(nullptr)},
           {"marginPct", tenthsJson(r.marginTenths)}};
  // marginPct is written as null when unknown, but marginDelta is left out altogether.
  if (r.marginDeltaTenths) out["marginDelta"] = tenthsJson(r.marginDeltaTenths);
  return out;
}

Json toJson(const ChannelTotal& t) {
  Json out{{"workspace", t.workspace},
           {"seasons", t.seasons},
           {"revenueGrossKrw", t.revenueGrossKrw},
           {"companyReceiptKrw", t.companyReceiptKrw},
           {"profitKrw", t.profitKrw},
           {"marginPct", tenthsJson(t.marginTenths)}};
  // companyTotal leaves the id empty, so its JSON has no workspaceId key.
  if (!t.workspaceId.empty()) out["workspaceId"] = t.workspaceId;
  return out;
}

Json toJson(const ProfitChart& c) {
  Json bars = Json::array();
  for (const auto& b : c.bars)
    bars.push_back(Json{{"season", b.season},
                        {"on", b.on},
                        {"profitKrw", b.profitKrw},
                        {"marginPct", tenthsJson(b.marginTenths)},
                        {"revenueGrossKrw", b.revenueGrossKrw},
                        {"companyReceiptKrw", b.companyReceiptKrw}});
  return Json{{"workspaceId", c.workspaceId},
              {"workspace", c.workspace},
              {"bars", bars},
              {"top", c.range.top},
              {"bottom", c.range.bottom}};
}

}  // namespace tb::engine
