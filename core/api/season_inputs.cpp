/*
 * Turns command arguments into what a settlement needs: the stored state, the screen's choices,
 * and the donation files imported and interpreted. State and choices are read first, because
 * interpreting the files depends on both. readSeasonInputs skips the files when an interpretation
 * is handed in, and otherwise wraps readSeasonFiles and converts its result to JSON.
 */
#include "core/api/season_inputs.h"

#include "core/api/picked_files.h"
#include "core/import/import_files.h"
#include "core/session/file_blocker.h"

namespace tb::api {

engine::PayoutState stateArg(const Json& args) {
  auto it = args.find("state");
  if (it == args.end()) return engine::defaultState();
  // The state may come as JSON text or as a JSON value; each has its own readState overload.
  if (it->is_string()) return engine::readState(std::string_view(it->get_ref<const std::string&>()));
  return engine::readState(*it);
}

std::optional<std::vector<std::string>> namesArg(const Json& args, const char* key) {
  auto it = args.find(key);
  if (it == args.end() || !it->is_array()) return std::nullopt;
  std::vector<std::string> out;
  for (const auto& s : *it)
    if (s.is_string()) out.push_back(s.get<std::string>());
  return out;
}

session::Choices choicesArg(const Json& args) {
  session::Choices c = session::choicesFromJson(args.value("choices", Json::object()));
  // An empty list still replaces the rounds in "choices"; only a missing key or a non-list leaves
  // them alone.
  if (auto rounds = namesArg(args, "rounds")) c.rounds = std::move(rounds);
  if (auto exclude = namesArg(args, "exclude")) c.excluded = std::move(*exclude);
  return c;
}

Result<SeasonInputs> readSeasonInputs(const Json& args, const engine::PayoutState& state,
                                      const session::Choices& choices, std::span<const uint8_t> input) {
  SeasonInputs out;
  out.imported = args.contains("imported") ? args["imported"] : Json(nullptr);
  // Anything but an object, null included, falls through to reading the files, whose import result
  // then replaces "imported".
  if (args.contains("computed") && args["computed"].is_object()) {
    out.computed = args["computed"];
    return out;
  }
  auto read = readSeasonFiles(args, state, choices, input);
  if (!read) return fail(read.error());
  out.imported = std::move(read.value().imported);
  out.computed = toJson(read->computed);
  return out;
}

Result<SeasonFiles> readSeasonFiles(const Json& args, const engine::PayoutState& state,
                                    const session::Choices& choices, std::span<const uint8_t> input,
                                    bool withText, bool withRawCells, bool onlyRoundTotals) {
  if (!args.contains("files") || !args["files"].is_array() || args["files"].empty())
    return fail("정산할 후원 파일이 없어요.");
  auto picked = pickedFilesArg(args, input);
  if (!picked) return fail(picked.error());
  import::MergedRows merged;
  merged.withText = withText;
  auto imported = import::importFiles(*picked, merged);
  if (!imported) return fail(imported.error());
  SeasonFiles out;
  out.imported = toJson(*imported);
  // Has to follow the import, which finds the representatives the options need.
  auto options = session::interpretOptions(choices, state, imported->representatives);
  options.withRawCells = withRawCells;
  options.onlyRoundTotals = onlyRoundTotals;
  // The merged table is used directly when there is one; otherwise the text is interpreted.
  out.computed = merged.table ? import::interpret(*merged.table, options) : import::interpret(imported->text, options);
  out.textLines = session::nonBlankLines(merged.table, imported->text);
  return out;
}

}  // namespace tb::api
