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
#include "core/session/choices.h"

namespace tb::api {

// The "state" argument as read and migrated; the default state when absent.
engine::PayoutState stateArg(const Json& args);

// A list of names under key; nothing when the key is missing or not a list.
std::optional<std::vector<std::string>> namesArg(const Json& args, const char* key);

// The screen's choices: "choices" ({mapping?, includeRepresentative?,
// includeUnassigned?, assignments?, rounds?, excluded?}) with the older
// top-level "rounds" and "exclude" laid over it.
session::Choices choicesArg(const Json& args);

// The "files" argument read and merged as import.readFiles does (the import
// result as its reply shows it) and interpreted with the choices under the
// state (session::interpretOptions, with the accounts the merge found marked "(대표)");
// the merged rows go to the interpretation as they are, not through the
// reply's JSON and the CSV text again.
struct SeasonFiles {
  Json imported;
  import::FileInterpretation computed;
  int64_t textLines = 0;  // the files' non-blank lines, counted up to 2 (session::nonBlankLines)
};
// What only a listing shows is made when asked for: the import result's
// merged CSV text (withText) and each row's copy of its cells (withRawCells).
// onlyRoundTotals: the rows go only to the settlement's per-round totals.
Result<SeasonFiles> readSeasonFiles(const Json& args, const engine::PayoutState& state,
                                    const session::Choices& choices, std::span<const uint8_t> input,
                                    bool withText = true, bool withRawCells = true, bool onlyRoundTotals = false);

// The import result and the interpretation, both as JSON replies.
struct SeasonInputs {
  Json imported;
  Json computed;
};

// "computed" when given (with "imported" as passed), otherwise readSeasonFiles.
Result<SeasonInputs> readSeasonInputs(const Json& args, const engine::PayoutState& state,
                                      const session::Choices& choices, std::span<const uint8_t> input);

}  // namespace tb::api
