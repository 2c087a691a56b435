// The edits of a payout state: platform choice with per-platform profiles,
// config and rule merges, agency renames, channels, the carry-over of last
// season's lines and the saved baseline of conditions. Each returns a new state.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/engine/payout_state.h"

namespace tb::engine {

PayoutState choosePlatform(PayoutState state, const std::string& target);
// Merges the given fields (stored form) into the config; invalid values default.
PayoutState setSeasonConfig(PayoutState state, const Json& fields);
// The BJ's rule (or the default rule of its group) with the fields merged.
PayoutState setRule(PayoutState state, const std::string& name, const Json& fields,
                    bool representativeOrUnassigned = false);
PayoutState renameAgency(PayoutState state, size_t index, const std::string& newName);
PayoutState applyDefaultRate(PayoutState state, const std::vector<std::string>& names);
PayoutState setChannels(PayoutState state, const std::string& name, const Json& ids);

struct CarryOver {
  std::string season;
  int64_t lines = 0;
};
// Nothing once the operator kept the lines for this season (keepCarryOver).
std::optional<CarryOver> carryOver(const PayoutState& state, const std::string& fileSeason);
PayoutState clearCarryOver(PayoutState state, const std::string& fileSeason);
// Remembers that the lines belong to this season: the file's season name,
// or the stored one when the file gives none.
PayoutState keepCarryOver(PayoutState state, const std::string& fileSeason);

// Whether a BJ is a representative or unassigned group (its default rule has no share).
using NoShareTest = std::function<bool(const std::string& name)>;

PayoutState setBaselineNow(PayoutState state, const std::string& today);
PayoutState revertBaseline(PayoutState state, const NoShareTest& noShare = {});
PayoutState clearBaseline(PayoutState state);
// The conditions of a config and rules as JSON text with sorted keys.
std::string conditionsText(const SettlementConfig& config, const Rules& rules, const NoShareTest& noShare = {});

}  // namespace tb::engine
