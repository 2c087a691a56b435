#include "core/api/settled_season.h"

#include "core/api/season_inputs.h"
#include "core/engine/loaded_files.h"
#include "core/outputs/export_marks.h"
#include "core/outputs/file_names.h"
#include "core/outputs/house_style.h"
#include "core/outputs/period_key.h"
#include "core/import/roles.h"
#include "core/session/file_blocker.h"

namespace tb::api {
namespace {

// The file step's checks that the call's data allow: platform and unit from
// the interpretation always, the file problem when the file's text came along.
std::optional<std::string> blockerOf(const Season& s, const Json& computed) {
  if (auto t = session::streamDonateMismatch(*s.fi)) return t;
  if (auto text = s.imported.find("text"); text != s.imported.end() && text->is_string() && computed.is_object()) {
    import::FileInterpretation read;
    read.mapping = import::mappingFromJson(computed.value("mapping", Json::object()));
    read.readCount = computed.value("readCount", int64_t(0));
    if (auto t = session::fileProblem(session::nonBlankLines(text->get_ref<const std::string&>()), read)) return t;
  }
  return session::unitMismatch(s.state, *s.fi);
}

}  // namespace

Result<Season> settleSeason(const Json& args, std::span<const uint8_t> input) {
  Season s;
  s.state = stateArg(args);
  const session::Choices choices = choicesArg(args);
  s.rounds = choices.rounds;
  if (args.contains("session")) {
    // A file kept by engine.load is settled and written without reading it again.
    auto loaded = engine::loadedFile(args["session"].is_number_integer() ? args["session"].get<int64_t>() : 0);
    if (!loaded || !loaded->whole) return fail("불러온 파일이 없어요. 파일을 다시 올려 주세요.");
    if (auto it = args.find("imported"); it != args.end()) s.imported = *it;
    s.fi = loaded->whole;
    s.out = engine::settle(*loaded, s.state, s.rounds);
    s.blocker = blockerOf(s, nullptr);
  } else {
    auto inputs = readSeasonInputs(args, s.state, choices, input);
    if (!inputs) return fail(inputs.error());
    s.imported = std::move(inputs->imported);
    s.fi = std::make_shared<const import::FileInterpretation>(engine::readComputed(inputs->computed));
    s.out = engine::settle(*s.fi, s.state, s.rounds);
    s.blocker = blockerOf(s, inputs->computed);
  }
  describeSeason(s, args);
  return s;
}

Result<outputs::ExportInput> exportInputOf(const Season& season, const Json& args, std::span<const uint8_t> input) {
  outputs::ExportInput in;
  in.fileName = season.fileName;
  in.computed = season.fi.get();
  in.payout = season.out.payout;
  in.rounds = season.out.rounds;
  in.withholding = season.out.withholding;
  in.roundRanks = engine::factsOf(*season.fi, season.rounds).roundRanks.value_or(engine::OrderedMap<engine::OrderedMap<std::string>>{});
  in.unitKrw = outputs::workbookUnitKrw(season.state, *season.fi);
  in.madeOn = season.today;
  if (season.out.payout) in.marks = outputs::paymentMarksOf(season.state, *season.out.payout, season.period);
  if (auto it = args.find("signature"); it != args.end() && it->is_object()) {
    auto bytes = slice(*it, input);
    if (!bytes) return fail(bytes.error());
    in.signaturePng.assign(bytes->begin(), bytes->end());
  }
  in.watermark = outputs::watermarkLabel(args.value("watermark", std::string()));
  in.hideProfit = args.value("hideProfit", false);
  in.fontName = outputs::fontForUserAgent(args.value("userAgent", std::string()));
  return in;
}

void describeSeason(Season& s, const Json& args) {
  s.fileName = s.imported.is_object() ? s.imported.value("name", std::string()) : "";
  std::string season = s.out.payout ? s.out.payout->config.season : s.state.config.season;
  s.title = outputs::exportTitle(s.fileName, season);
  auto period = args.find("period");
  s.period = period != args.end() && period->is_string()
                 ? period->get<std::string>()
                 : outputs::periodKey(s.state.config.season, s.rounds ? *s.rounds : s.fi->rounds);
  s.today = args.value("today", std::string());
}

}  // namespace tb::api
