// The platform presets for the editors (label, summary, unit, codes offered
// with their note) and the basis note of each fee rule that still holds its
// preset values.
#include "core/api/preset_commands.h"

#include "core/api/api.h"
#include "core/api/season_inputs.h"
#include "core/engine/platform_presets.h"

namespace tb::api {
namespace {

using namespace tb::engine;

Result<Reply> presetsCommand(const Json&, std::span<const uint8_t>) {
  Json out = Json::array();
  for (const PlatformPreset& p : platformPresets()) {
    Json codes = Json::array();
    for (const CodeOption& c : p.codes) codes.push_back(Json{{"pct", c.pct}, {"label", c.label}});
    out.push_back(Json{{"id", p.id},
                       {"label", p.label},
                       {"unitKrw", p.unitKrw},
                       {"shareBasis", p.shareBasis},
                       {"summary", p.summary},
                       {"codes", codes},
                       {"codeNote", p.codeNote},
                       {"codeNoteSure", p.codeNoteSure}});
  }
  return Reply{std::move(out), {}};
}

// One entry per source-fee rule of the state: its preset's note, or null.
Result<Reply> feeNotesCommand(const Json& args, std::span<const uint8_t>) {
  Json out = Json::array();
  for (const SourceFeeRule& r : stateArg(args).config.sourceFees) {
    auto note = feeBasisNote(r);
    out.push_back(note ? Json(*note) : Json(nullptr));
  }
  return Reply{std::move(out), {}};
}

}  // namespace

void addPresetCommands(std::vector<Command>& out) {
  out.push_back({"engine.platformPresets", presetsCommand});
  out.push_back({"engine.feeBasisNotes", feeNotesCommand});
}

}  // namespace tb::api
