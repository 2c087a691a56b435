#include "core/api/season_inputs.h"

#include "core/api/api.h"

namespace tb::api {
namespace {

// Runs another area's command on the same input buffer.
Result<Json> callCommand(const std::string& name, const Json& args, std::span<const uint8_t> input) {
  std::vector<uint8_t> bytes;
  Json reply = Json::parse(call(name, args.dump(), input, bytes), nullptr, false);
  if (reply.is_discarded()) return fail("파일을 읽지 못했어요.");
  if (!reply.value("ok", false)) return fail(reply.value("error", std::string("파일을 읽지 못했어요.")));
  return reply["value"];
}

}  // namespace

engine::PayoutState stateArg(const Json& args) {
  auto it = args.find("state");
  if (it == args.end()) return engine::defaultState();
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

Result<Json> readPickedFiles(const Json& args, std::span<const uint8_t> input) {
  if (!args.contains("files") || !args["files"].is_array() || args["files"].empty())
    return fail("정산할 후원 파일이 없어요.");
  return callCommand("import.readFiles", Json{{"files", args["files"]}}, input);
}

import::InterpretOptions seasonInterpretOptions(const Json& imported, const engine::PayoutState& state,
                                                const std::optional<std::vector<std::string>>& rounds,
                                                const std::optional<std::vector<std::string>>& exclude) {
  import::InterpretOptions o;
  if (rounds) o.rounds = *rounds;
  if (exclude) o.exclude = *exclude;
  for (const auto& [from, to] : state.aliases) o.aliases[from] = to;
  o.platform = state.enabled ? state.config.platform : std::string();
  if (auto representatives = namesArg(imported, "representatives")) o.representatives = *representatives;
  return o;
}

Result<SeasonInputs> readSeasonInputs(const Json& args, const engine::PayoutState& state,
                                      const std::optional<std::vector<std::string>>& rounds,
                                      const std::optional<std::vector<std::string>>& exclude,
                                      std::span<const uint8_t> input) {
  SeasonInputs out;
  out.imported = args.contains("imported") ? args["imported"] : Json(nullptr);
  if (args.contains("computed") && args["computed"].is_object()) {
    out.computed = args["computed"];
    return out;
  }
  auto read = readPickedFiles(args, input);
  if (!read) return fail(read.error());
  out.imported = std::move(*read);
  const auto options = seasonInterpretOptions(out.imported, state, rounds, exclude);
  out.computed = toJson(import::interpret(out.imported.value("text", std::string()), options));
  return out;
}

}  // namespace tb::api
