// The results overview of the settle screen, composed whole in the core:
// checks list, hero, baseline card, round and performer chips, the BJ table
// and list in the chosen view unit, and the summary text. The page draws it
// and sends back what the operator does; it computes nothing.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/analysis/check_list.h"
#include "core/base/json.h"
#include "core/engine/settle_session.h"
#include "core/import/types.h"

namespace tb::overview {

struct OverviewInputs {
  const engine::SettlementResult* result = nullptr;   // payout on
  const import::FileInterpretation* fi = nullptr;     // as interpreted (rounds, performers, ranks, merges)
  const engine::PayoutState* state = nullptr;
  const engine::BaselineDelta* delta = nullptr;       // null: no baseline or the same conditions
  std::optional<std::vector<std::string>> selectedRounds;  // null: all
  std::vector<std::string> excludedPerformers;
  std::vector<analysis::CheckEntry> checks;
  std::string writesSince;  // where a team's write log is read from, for the changed accounts
  int64_t unitKrw = 1;
  std::string view = "won";  // as requested
  std::string query;         // the BJ search
  bool staff = false;        // a team member who may not see profit
};

// {view, viewOptions, checks, hero, baseline, rounds, performers, bjSection, summary}
Json overviewOf(const OverviewInputs& in);

// The list a search leaves: every row below kSearchFrom rows.
inline constexpr size_t kSearchFrom = 15;

}  // namespace tb::overview
