// Profit figures across workspaces: one row per finalized season (its stored
// summary, margin and change of margin), totals per workspace (channel) and
// for the whole company, and the per-workspace profit bars with their range.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/base/json.h"
#include "core/engine/payout_state.h"

namespace tb::engine {

inline constexpr std::string_view kCompanyTotalName = "회사 전체";

// The summary a finalized snapshot keeps (read defensively from its stored form).
struct FinalSummary {
  std::string platform;
  int64_t revenueGrossKrw = 0, companyReceiptKrw = 0, payoutKrw = 0, agencyFeeKrw = 0, expenseKrw = 0,
          profitKrw = 0, bjCount = 0;
};
std::optional<FinalSummary> readFinalSummary(const Json& snapshot);

// round(profit ÷ receipt × 1000) in tenths of a percent; nothing when the receipt is not positive.
std::optional<int64_t> marginTenths(int64_t profitKrw, int64_t companyReceiptKrw);

struct WorkspaceEntry {
  std::string id, name;
};
// The workspace list of a stored workspace meta (object or its text): entries
// with a text id, the default one when none is left; the active id falls back
// to the first entry.
struct WorkspaceMeta {
  std::string active;
  std::vector<WorkspaceEntry> list;
  OrderedMap<std::string> others;  // workspace id → stored payout state text
  Json company;                    // as stored; null when absent
};
WorkspaceMeta readWorkspaceMeta(const Json& value);

struct SeasonRow {
  std::string workspaceId, workspace, season, on;
  std::optional<FinalSummary> summary{};
  std::optional<int64_t> marginTenths{};       // of the summary
  std::optional<int64_t> marginDeltaTenths{};  // against the nearest earlier row with a margin
};

struct ChannelTotal {
  std::string workspaceId, workspace;
  int64_t seasons = 0, revenueGrossKrw = 0, companyReceiptKrw = 0, profitKrw = 0;
  std::optional<int64_t> marginTenths{};
};

struct ProfitByWorkspace {
  std::vector<SeasonRow> seasons;  // workspace by workspace, oldest first
  std::vector<ChannelTotal> channels;
};
// Each workspace's payout state: the active one's current state, else its stored one.
ProfitByWorkspace profitByWorkspace(const WorkspaceMeta& meta, const PayoutState& activeState);
// The channels added up as "회사 전체"; nothing when no season was counted.
std::optional<ChannelTotal> companyTotal(const std::vector<ChannelTotal>& channels);

struct ProfitBar {
  std::string season, on;
  int64_t profitKrw = 0, revenueGrossKrw = 0, companyReceiptKrw = 0;
  std::optional<int64_t> marginTenths{};
};
struct BarRange {
  int64_t top = 0, bottom = 0;  // largest profit (≥ 0), smallest (≤ 0)
};
struct ProfitChart {
  std::string workspaceId, workspace;
  std::vector<ProfitBar> bars{};
  BarRange range{};
};
// Workspaces with more than one season that has a summary, one bar per such season.
std::vector<ProfitChart> profitBars(const std::vector<SeasonRow>& seasons);
BarRange barRange(const std::vector<ProfitBar>& bars);

// Percent with one decimal from tenths, as JavaScript holds it; null for nothing.
Json tenthsJson(const std::optional<int64_t>& tenths);
Json toJson(const FinalSummary& summary);
Json toJson(const SeasonRow& row);
Json toJson(const ChannelTotal& total);
Json toJson(const ProfitChart& chart);

}  // namespace tb::engine
