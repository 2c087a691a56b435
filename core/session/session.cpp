/*
 * Opens a session from picked files and keeps its derived results in step with its inputs. Opening
 * copies and imports the files, may switch the platform, and then runs refresh, which interprets
 * the files only when needed and settles each time files are loaded. Later edits change the inputs
 * and must be followed by refresh, because the readers below take the derived results as they find
 * them. An import error is returned to the caller, while an interpretation error is stored in the
 * session, which stays usable without a settlement.
 */
#include "core/session/session.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <span>

#include "core/engine/compute.h"
#include "core/engine/state_ops.h"
#include "core/import/import_files.h"
#include "core/import/reply_json.h"
#include "core/import/season_name.h"
#include "core/outputs/export_marks.h"
#include "core/outputs/file_set.h"
#include "core/outputs/period_key.h"

namespace tb::session {
namespace {

// The part of the inputs the interpretation depends on, as text.
std::string interpretationKey(const SessionInputs& in) {
  // Whatever changes the interpretation has to be part of this text. An input left out would let
  // refresh keep results made under its old value. With payout calculation off the platform counts
  // as empty, so changing it then does not cause another reading.
  Json aliases = Json::object();
  for (const auto& [from, to] : in.state.aliases) aliases[from] = to;
  return Json{{"platform", in.state.enabled ? in.state.config.platform : std::string()},
              {"aliases", aliases},
              {"choices", toJson(in.choices)},
              {"ranks", import::toJson(in.manualRanks)}}
      .dump();
}

void interpret(const LoadedFiles& files, const SessionInputs& in, Derived& d) {
  // Earlier results go first, so that a failure below leaves no old interpretation or prepared
  // file beside the new error.
  d.computed.reset();
  d.computedJson.clear();
  d.pagedJson.clear();
  d.computeError.reset();
  d.prepared.reset();
  import::InterpretOptions options = interpretOptions(in.choices, in.state, files.imported.representatives);
  // No reply of the session lists rows with their cells, and the files
  // written from it read the named fields: a copy of every cell is not kept.
  options.withRawCells = false;
  import::FileInterpretation fi;
  try {
    // A merged table is read directly when there is one; otherwise the imported text is.
    fi = files.table ? import::interpret(*files.table, options) : import::interpret(files.imported.text, options);
  } catch (const std::exception& e) {
    d.computeError = e.what();
    return;
  }
  // The reply leaves the rows out; the export reads them from the kept file.
  auto rows = std::move(fi.rows);
  // A moved-from vector has no guaranteed content, so it is emptied explicitly before both replies
  // are written. The rows go back afterwards, before the interpretation becomes const and shared.
  fi.rows = {};
  import::writeJson(d.computedJson, fi);
  import::writeJson(d.pagedJson, fi, &d.pagedSpots);
  fi.rows = std::move(rows);
  auto computed = std::make_shared<const import::FileInterpretation>(std::move(fi));
  auto whole = computed;
  // Manual labels go into a copy: computed keeps the file's own ranks for the replies, and whole
  // carries the merged ones. Without manual ranks both pointers share one object and nothing is
  // copied.
  if (!in.manualRanks.empty()) {
    // The operator's rank labels over the file's, for the settlement and the files.
    import::FileInterpretation ranked = *computed;
    const std::vector<std::string> noExclusions;
    ranked.fileRanks = import::roundRanks(computed->fileRanks, in.manualRanks, std::nullopt,
                                          import::normaliseAliases(in.state.aliases), noExclusions);
    whole = std::make_shared<const import::FileInterpretation>(std::move(ranked));
  }
  engine::PreparedFile p = engine::prepareFile(*whole);
  // Set before the prepared file becomes const. It also keeps the ranked copy alive, which nothing
  // else owns once this function returns.
  p.whole = whole;
  d.prepared = std::make_shared<const engine::PreparedFile>(std::move(p));
  d.computed = std::move(computed);
}

}  // namespace

Result<Session> openSession(const std::vector<import::PickedFile>& picked, engine::PayoutState state, Choices choices,
                            std::string today) {
  Session s;
  s.inputs.choices = std::move(choices);
  s.inputs.today = std::move(today);
  if (picked.empty()) {
    // Before any file: the steps and edits of the state alone.
    s.inputs.fileMarks.clear();
    s.inputs.state = std::move(state);
    // With no files this only clears the derived results, and the state's steps can still be
    // shown.
    refresh(s, true);
    return s;
  }
  // The session outlives the call that brought the files, and merged rows view
  // the text they were read from: read from copies the session keeps.
  std::vector<import::PickedFile> kept;
  // Each copy sits on the heap behind a shared pointer, so moving the pointer around does not move
  // the characters the spans refer to.
  std::vector<std::shared_ptr<const std::string>> copies;
  kept.reserve(picked.size());
  for (const auto& f : picked) {
    import::PickedFile k{f.name, std::nullopt, std::nullopt};
    // Text wins when a file brings both text and bytes, and either way it is handed on as bytes. A
    // file with neither goes to the import with its name alone.
    if (f.text || f.bytes) {
      auto copy = f.text ? std::make_shared<const std::string>(*f.text)
                         : std::make_shared<const std::string>(reinterpret_cast<const char*>(f.bytes->data()),
                                                                f.bytes->size());
      k.bytes = std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(copy->data()), copy->size());
      copies.push_back(std::move(copy));
    }
    kept.push_back(std::move(k));
  }
  import::MergedRows merged;
  merged.withText = false;
  auto imported = import::importFiles(kept, merged);
  if (!imported) return fail(imported.error());
  auto files = std::make_shared<LoadedFiles>();
  files->imported = std::move(imported).value();
  files->table = std::move(merged.table);
  // Hands the copies over to the table whose rows view them. Without this they would be freed when
  // this function returns and the rows would point at released memory. With no table they are no
  // longer needed, as the session then reads the imported text.
  if (files->table)
    for (auto& c : copies) files->table->keep(std::move(c));
  {
    // The text is taken out while the report is written, so that the report does not carry it, and
    // put back because counting lines and interpreting both read it.
    std::string text = std::move(files->imported.text);
    files->imported.text.clear();
    import::writeJson(files->reportJson, files->imported);
    files->imported.text = std::move(text);
  }
  files->textLines = nonBlankLines(files->table, files->imported.text);
  for (const auto& f : kept) files->fileNames.push_back(f.name);
  // The first picked file alone names the season; the list is known not to be empty here.
  files->fileSeason = import::seasonName(picked.front().name);

  s.files = std::move(files);
  // A stream-donation file names its platform; payout calculation follows it.
  const auto& sd = s.files->imported.sdPlatform;
  // Switches only for a known platform that differs from the chosen one, so a file that agrees
  // leaves no notice. The earlier platform is noted before the state is moved into the switch, and
  // all this precedes refresh because the interpretation depends on the platform.
  if (state.enabled && sd && !sd->empty() && engine::isPlatform(*sd) && state.config.platform != *sd) {
    s.autoPlatform = AutoPlatform{state.config.platform, *sd};
    state = engine::choosePlatform(std::move(state), *sd);
  }
  s.inputs.state = std::move(state);
  refresh(s, true);
  return s;
}

// The key does not cover the files themselves, so force is needed when they are new. Without force
// and with an equal key only the settling runs again: a changed company share, for instance, does
// not cause another reading of the file.
void refresh(Session& s, bool force) {
  const std::string key = interpretationKey(s.inputs);
  if (!s.files) {
    s.derived = {};
    return;
  }
  if (force || key != s.derived.interpretedUnder) {
    interpret(*s.files, s.inputs, s.derived);
    s.derived.interpretedUnder = key;
  }
  // A failed interpretation leaves nothing prepared, and an empty output then replaces the last
  // settlement.
  s.derived.settled = s.derived.prepared ? engine::settle(*s.derived.prepared, s.inputs.state, s.inputs.choices.rounds)
                                         : engine::SettleOutput{};
}

int64_t unitKrwOf(const Session& s) {
  if (s.derived.computed) return outputs::workbookUnitKrw(s.inputs.state, *s.derived.computed);
  const auto& c = s.inputs.state.config;
  // Before a file is read, a unit price counts only with a platform named and a positive value:
  // 100 gives 100, while 0 or no platform gives 1, which leaves amounts unscaled.
  return !c.platform.empty() && c.unitKrw > 0 ? int64_t(c.unitKrw) : 1;
}

// The state, interpretation and payout are passed as pointers into the session, so the facts hold
// only until it is refreshed or destroyed.
SettleFacts factsOf(const Session& s) {
  SettleFacts f;
  f.state = &s.inputs.state;
  f.file.loaded = s.files != nullptr;
  f.file.computed = s.derived.computed.get();
  f.file.computeError = s.derived.computeError;
  f.file.textLines = s.files ? s.files->textLines : 0;
  if (s.files) f.fileNames = s.files->fileNames;
  f.payout = s.derived.settled.payout ? &*s.derived.settled.payout : nullptr;
  f.fileMarks = s.inputs.fileMarks;
  f.rounds = s.inputs.choices.rounds;
  f.unitKrw = unitKrwOf(s);
  f.today = s.inputs.today;
  return f;
}

std::optional<engine::CarryOver> carryOverOf(const Session& s) {
  if (!s.files || s.inputs.carryOverHidden) return std::nullopt;
  return engine::carryOver(s.inputs.state, s.files->fileSeason);
}

Json viewOf(const Session& s) {
  const SettleFacts facts = factsOf(s);
  const engine::SettleOutput& out = s.derived.settled;
  Json stepList = Json::array();
  for (const auto& step : steps(facts)) stepList.push_back(toJson(step));
  Json delta = nullptr;
  if (out.payout && s.derived.prepared) {
    const engine::FileFacts ff = engine::factsOf(s.derived.prepared->fi, s.inputs.choices.rounds);
    if (auto d = engine::baselineDelta(&s.derived.prepared->fi, &*out.payout, s.inputs.state, ff)) delta = engine::toJson(*d);
  }
  auto blocker = fileBlocker(facts.file, s.inputs.state);
  std::optional<std::string> problem;
  if (facts.file.computed) problem = fileProblem(facts.file.textLines, *facts.file.computed);
  Json carry = nullptr;
  if (auto c = carryOverOf(s)) carry = Json{{"season", c->season}, {"lines", c->lines}, {"fileSeason", s.files->fileSeason}};
  // What "엑셀 받기" would write, for the export bar.
  Json fileSet = nullptr;
  // Counted on the interpretation with the manual ranks merged in, the one meant for writing
  // files, and not on the one behind the replies.
  if (s.derived.prepared && s.derived.prepared->whole) {
    const auto set = outputs::describeFileSet(
        outputs::fileSetCounts(*s.derived.prepared->whole, out.payout ? &*out.payout : nullptr));
    fileSet = Json{{"items", set.items}, {"fileCount", set.fileCount}};
  }
  return Json{{"payout", out.payout ? engine::toJson(*out.payout) : Json(nullptr)},
              {"rounds", engine::toJson(out.rounds)},
              {"withholding", out.withholding ? engine::toJson(*out.withholding) : Json(nullptr)},
              {"baselineDelta", delta},
              {"steps", stepList},
              {"fileBlocker", blocker ? Json(*blocker) : Json(nullptr)},
              {"fileProblem", problem ? Json(*problem) : Json(nullptr)},
              {"carryOver", carry},
              {"unitKrw", facts.unitKrw},
              {"manualRanks", import::toJson(s.inputs.manualRanks)},
              {"fileSet", fileSet}};
}

// This key files the finals, paid marks and holds. Without a choice it takes all rounds of the
// file, and before a file is read none. Choosing other rounds can therefore change the key, and
// marks made under the earlier one then belong to another period, where marksElsewhere looks for
// them.
std::string periodOf(const Session& s) {
  const auto& rounds = s.inputs.choices.rounds;
  return outputs::periodKey(s.inputs.state.config.season,
                            rounds ? *rounds : (s.derived.computed ? s.derived.computed->rounds : std::vector<std::string>{}));
}

}  // namespace tb::session
