#include "core/api/settled_season.h"

#include "core/api/season_inputs.h"
#include "core/engine/loaded_files.h"
#include "core/engine/money_range.h"
#include "core/outputs/export_marks.h"
#include "core/outputs/file_names.h"
#include "core/outputs/house_style.h"
#include "core/outputs/period_key.h"
#include "core/import/roles.h"
#include "core/session/file_blocker.h"
#include "core/session/session_store.h"

namespace tb::api {
namespace {

// The file step's checks that the call's data allow: platform and unit from
// the interpretation always, the file problem when the file's lines are known
// (textLines) with `read` giving its columns and read count.
std::optional<std::string> blockerOf(const Season& s, std::optional<int64_t> textLines,
                                     const import::FileInterpretation& read) {
  if (auto t = session::streamDonateMismatch(*s.fi)) return t;
  if (textLines)
    if (auto t = session::fileProblem(*textLines, read)) return t;
  return session::unitMismatch(s.state, *s.fi);
}

// An interpretation handed in as JSON: its file problem only when the import
// result came with the file's text.
std::optional<std::string> blockerOf(const Season& s, const Json& computed) {
  auto text = s.imported.is_object() ? s.imported.find("text") : s.imported.end();
  if (text == s.imported.end() || !text->is_string() || !computed.is_object()) return blockerOf(s, std::nullopt, *s.fi);
  import::FileInterpretation read;
  read.mapping = import::mappingFromJson(computed.value("mapping", Json::object()));
  read.readCount = computed.value("readCount", int64_t(0));
  return blockerOf(s, session::nonBlankLines(text->get_ref<const std::string&>()), read);
}

// Files that gave no donation at all (a wrong encoding, no amounts) would make
// a bank file that pays no one; amounts past the season limit would wrap.
// Both are checked before any sum is taken.
std::optional<std::string> refusal(const Season& s) {
  if (s.fi->result.groups.empty() && s.fi->rows.empty())
    return "후원 행을 하나도 읽지 못해 파일을 만들지 않았어요. 파일의 글자 인코딩과 금액 칸을 확인해 주세요.";
  return engine::moneyRangeProblem(*s.fi, s.state);
}

}  // namespace

Season seasonOfSession(const session::Session& kept, const Json& args) {
  Season s;
  s.state = kept.inputs.state;
  s.rounds = kept.inputs.choices.rounds;
  s.imported = Json::parse(kept.files->reportJson);
  s.fi = kept.derived.prepared->whole;
  s.out = kept.derived.settled;
  s.blocker = session::fileBlocker(session::factsOf(kept).file, kept.inputs.state);
  describeSeason(s, args);
  return s;
}

Result<Season> settleSeason(const Json& args, std::span<const uint8_t> input) {
  if (auto it = args.find("settleSession"); it != args.end()) {
    // The season a settle session holds, as its overview shows it: nothing read or settled again.
    const session::Session* kept = it->is_number_integer() ? session::findSession(it->get<int64_t>()) : nullptr;
    if (!kept) return fail("불러온 파일이 없어요. 파일을 다시 올려 주세요.");
    return seasonOfSession(*kept, args);
  }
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
    if (auto refused = refusal(s)) return fail(*refused);
    s.out = engine::settle(*loaded, s.state, s.rounds);
    s.blocker = blockerOf(s, Json(nullptr));
  } else if (args.contains("computed") && args["computed"].is_object()) {
    auto inputs = readSeasonInputs(args, s.state, choices, input);
    if (!inputs) return fail(inputs.error());
    s.imported = std::move(inputs->imported);
    s.fi = std::make_shared<const import::FileInterpretation>(engine::readComputed(inputs->computed));
    if (auto refused = refusal(s)) return fail(*refused);
    s.out = engine::settle(*s.fi, s.state, s.rounds);
    s.blocker = blockerOf(s, inputs->computed);
  } else {
    // Files are written from the interpretation as read, as a kept file is,
    // not through its JSON and back (which took longer than the writing).
    auto read = readSeasonFiles(args, s.state, choices, input, false, false);
    if (!read) return fail(read.error());
    s.imported = std::move(read.value().imported);
    s.fi = std::make_shared<const import::FileInterpretation>(std::move(read.value().computed));
    if (auto refused = refusal(s)) return fail(*refused);
    s.out = engine::settle(*s.fi, s.state, s.rounds);
    s.blocker = blockerOf(s, read->textLines, *s.fi);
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
