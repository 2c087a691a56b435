// The arguments engine.settle and outputs.export share: the stored state, the
// chosen rounds and exclusions, and the donation files read and interpreted
// once (or an interpretation handed in ready).
#pragma once
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/base/json.h"
#include "core/base/result.h"
#include "core/engine/payout_state.h"
#include "core/import/interpret.h"

namespace tb::api {

// The "state" argument as read and migrated; the default state when absent.
engine::PayoutState stateArg(const Json& args);

// A list of names under key; nothing when the key is missing or not a list.
std::optional<std::vector<std::string>> namesArg(const Json& args, const char* key);


// How files read for a settlement are interpreted: the chosen rounds and
// exclusions, the state's aliases and platform (when the state is enabled),
// and the accounts the merge found marked "(대표)" in the imported result.
import::InterpretOptions seasonInterpretOptions(const Json& imported, const engine::PayoutState& state,
                                                const std::optional<std::vector<std::string>>& rounds,
                                                const std::optional<std::vector<std::string>>& exclude);

// The "files" argument read and merged as import.readFiles does (the import
// result as its reply shows it) and interpreted with seasonInterpretOptions;
// the merged rows go to the interpretation as they are, not through the
// reply's JSON and the CSV text again.
struct SeasonFiles {
  Json imported;
  import::FileInterpretation computed;
};
// Without listed, what only a listing of the rows shows is left out: the
// import result's merged CSV text and each row's copy of its cells.
Result<SeasonFiles> readSeasonFiles(const Json& args, const engine::PayoutState& state,
                                    const std::optional<std::vector<std::string>>& rounds,
                                    const std::optional<std::vector<std::string>>& exclude,
                                    std::span<const uint8_t> input, bool listed = true);

// The import result and the interpretation, both as JSON replies.
struct SeasonInputs {
  Json imported;
  Json computed;
};

// "computed" when given (with "imported" as passed), otherwise readSeasonFiles.
Result<SeasonInputs> readSeasonInputs(const Json& args, const engine::PayoutState& state,
                                      const std::optional<std::vector<std::string>>& rounds,
                                      const std::optional<std::vector<std::string>>& exclude,
                                      std::span<const uint8_t> input);

}  // namespace tb::api
