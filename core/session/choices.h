// The operator's choices about a loaded file (column roles, include
// toggles, owners of unassigned donations, rounds, exclusions) and the one
// builder of interpretation options that every path reading donation files
// uses, so a choice made on the screen reaches the paperwork too.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "core/base/json.h"
#include "core/engine/payout_state.h"
#include "core/import/interpret.h"

namespace tb::session {

struct Choices {
  std::optional<import::RoleMapping> mapping;  // the operator's override
  bool includeRepresentative = true;
  bool includeUnassigned = false;
  import::OrderedMap<std::string> assignments;      // unassigned donation key → owner
  std::optional<std::vector<std::string>> rounds;   // null: every round
  std::vector<std::string> excluded;
};

// The keys present in j laid over base: {mapping?, includeRepresentative?,
// includeUnassigned?, assignments?, rounds?, excluded?}; a null mapping or
// rounds clears it; values of the wrong type are ignored.
Choices choicesFromJson(const Json& j, Choices base = {});
Json toJson(const Choices& choices);

// The interpretation options of these choices under a payout state: its
// same-person merges, and its platform while payout calculation is on.
import::InterpretOptions interpretOptions(const Choices& choices, const engine::PayoutState& state,
                                          const std::vector<std::string>& representatives);

}  // namespace tb::session
