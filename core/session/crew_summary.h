// What my page shows of every workspace ("크루"): the summary on its card
// (platform, season, BJ rules missing an account or a rate, the last final,
// agency links, the next pay date) and its record of periods (one row per
// period that has a final, paid marks or holds), every text ready to show.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/cloud/workspaces.h"
#include "core/engine/payout_state.h"

namespace tb::session {

struct LastFinal {
  std::string period, season, on;
  int64_t transferTotal = 0;
};

struct NextPay {
  std::string date;
  int64_t days = 0;  // from today
  std::string tone;  // "", "warn" or "danger"
};

struct CrewSummary {
  std::string platform, platformLabel, season;
  int64_t bjs = 0, noAccount = 0, noRate = 0, finals = 0;
  std::optional<LastFinal> lastFinal;
  int64_t openLinks = 0, soonLinks = 0;
  std::optional<NextPay> nextPay;
};

struct CrewRecord {
  std::string period;
  std::vector<std::string> excluded;
  std::optional<std::string> finalOn;  // set when the period has a final
  int64_t transferTotal = 0;
  int64_t payees = 0;  // recipients with a positive transfer in the final
  int64_t paid = 0, returned = 0, held = 0;
  std::optional<int64_t> marginTenths;
};

// today: the local date "YYYY-MM-DD".
CrewSummary crewSummary(const engine::PayoutState& state, const std::string& today);
// Periods without a final first, then newest final first, then by key, descending.
std::vector<CrewRecord> crewRecords(const engine::PayoutState& state);

struct Crew {
  cloud::Workspace workspace;
  bool active = false;
  // Nothing when the stored state cannot be read; its card and records stay empty.
  std::optional<engine::PayoutState> state;
};
// Every workspace of the books in list order: the active one with the current
// payout state, the others with their stored one (the default state when never opened).
std::vector<Crew> crewsOf(const cloud::Books& books);

// Whether the books hold settings worth coming back to: a platform, BJ rules,
// finals, a pay date or cycle or a season name in the active state, or more than one workspace.
bool holdsSettings(const cloud::Books& books);

// The page's reply for one crew: the figures and every text its card and records table show.
Json crewJson(const Crew& crew, const std::string& today);

}  // namespace tb::session
