// One settled season with everything the outputs read from it, whether the
// files came with the call, were kept by engine.load or by a settle session.
#pragma once
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/api/api.h"
#include "core/engine/settle_session.h"
#include "core/outputs/export_bundle.h"
#include "core/session/session.h"

namespace tb::api {

struct Season {
  engine::PayoutState state;
  std::optional<std::vector<std::string>> rounds;
  Json imported;
  std::shared_ptr<const import::FileInterpretation> fi;  // read from the files, or kept by engine.load
  engine::SettleOutput out;
  std::string fileName;
  std::string title;   // the export title
  std::string period;  // where the marks of this settlement are stored
  std::string today;
  // Why this file must not be written out (the file step's blocker), when the call's data show it.
  std::optional<std::string> blocker;
};

// The season of the call's arguments: files, an interpretation, a file kept
// by engine.load ("session") or the season of a settle session ("settleSession").
Result<Season> settleSeason(const Json& args, std::span<const uint8_t> input);

// The season a settle session holds, with its file step's blocker.
Season seasonOfSession(const session::Session& kept, const Json& args);

// Sets the file name, the export title, the period of the payment marks
// ("period" when given) and "today" of a season already settled.
void describeSeason(Season& season, const Json& args);

// The export input of a settled season; `season` must outlive it.
Result<outputs::ExportInput> exportInputOf(const Season& season, const Json& args, std::span<const uint8_t> input);

}  // namespace tb::api
