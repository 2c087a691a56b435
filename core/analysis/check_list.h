// The overview's checks list: the season checks turned into entries with a
// tone, a short type label, an optional bold name and where "고치기" goes
// (a setting step, a BJ's sheet or a performer chip); tax checks with the
// same note merged into one entry.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/analysis/recent_writers.h"
#include "core/base/json.h"
#include "core/engine/pay_schedule.h"
#include "core/engine/settlement.h"

namespace tb::analysis {

// kind: "step" (target = step id), "sheet" (target = BJ name), "performer"
// (target = the name whose chip takes focus), "finalCard" (the season finalize
// card comes into view), "links" (target = the agency whose link sheet opens),
// "refreshLinks" (target = the agencies whose stale links are re-sealed, one
// a line), "clearCarryOver", "keepCarryOver".
struct CheckAct {
  std::string label, kind, target;
  bool disabled = false;
};

struct CheckEntry {
  std::string key;
  std::string tone;  // "warn", "danger" or ""
  std::string type;  // the label shown
  std::string name;
  std::string text;
  int64_t amount = 0;
  std::vector<CheckAct> acts;
};

struct CheckListInputs {
  const engine::SettlementResult* result = nullptr;
  std::vector<engine::Check> seasonChecks;
  struct CarryOver {
    std::string season;
    int64_t lines = 0;
  };
  std::optional<CarryOver> carryOver;
  std::optional<engine::PayStatus> payStatus;  // shown when due
  bool companyUnset = false;                   // exchange rate left at 100% and unanswered
  bool hasUnassignedDonations = false;
  std::vector<std::string> heldKeys;  // recipient keys on hold
  // Paying checks: changes since finalizing (their texts), names excluded at
  // finalizing that are calculated again, and recipients whose account
  // differs from the one of their last paid transfer.
  std::vector<std::string> finalChanges;
  std::vector<std::string> reincluded;
  struct ChangedAccount {
    std::string name, kind;
  };
  std::vector<ChangedAccount> changedAccounts;
  // The earliest day of those last payments, and for a team workspace the
  // team's write log read from that day on.
  std::string changedSince;
  std::optional<TeamWriteLog> teamWrites;
  // Agency links: the agencies whose open links show an older page than
  // theirs now, and the links ending soon with their agencies (distinct, in
  // record order) and the one whose sheet "링크 보기" opens, empty when that
  // agency is no longer paid.
  std::vector<std::string> staleLinkAgencies;
  struct ExpiringLinks {
    std::vector<std::string> agencies;
    int64_t count = 0;
    std::string sheetAgency;
  };
  std::optional<ExpiringLinks> expiringLinks;
  // The page's refresh of stale links: running now, or how it failed.
  bool linksRefreshing = false;
  std::string linkRefreshError;
};

// A link counts as ending soon this many days before its end.
inline constexpr int64_t kLinkSoonDays = 6;

// "요율미설정" → "지급률 미정", …; an unknown type is its own label.
std::string checkTypeLabel(std::string_view type);
std::string checkTone(std::string_view type);

std::vector<CheckEntry> checkList(const CheckListInputs& in);
Json toJson(const CheckEntry& entry);

}  // namespace tb::analysis
