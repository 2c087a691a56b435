// The engine's commands: reading a stored payout state, settling a season
// (from files, an interpretation or a file kept in the core), the quick
// recompute after an edit, the what-if preview, the baseline delta and the
// pay date's calendar file.
#include <memory>

#include "core/api/account_commands.h"
#include "core/api/api.h"
#include "core/api/editor_figures.h"
#include "core/api/interpretation_reply.h"
#include "core/api/preset_commands.h"
#include "core/api/profit_commands.h"
#include "core/api/season_inputs.h"
#include "core/api/season_summary.h"
#include "core/engine/compute.h"
#include "core/engine/loaded_files.h"
#include "core/engine/pay_schedule.h"
#include "core/engine/payout_state.h"
#include "core/engine/round_breakdown.h"
#include "core/engine/settle_session.h"
#include "core/engine/state_ops.h"
#include "core/import/aliases.h"
#include "core/import/interpret.h"

namespace tb::api {
namespace {

using namespace tb::engine;

constexpr const char* kNoLoadedFile = "불러온 파일이 없어요. 파일을 다시 올려 주세요.";

// Prepared for settling; keepWhole also keeps the rows and donors, which the
// export bundle written from a kept file needs.
std::shared_ptr<const PreparedFile> prepared(FileInterpretation fi, bool keepWhole) {
  if (!keepWhole) return std::make_shared<const PreparedFile>(prepareFile(std::move(fi)));
  auto whole = std::make_shared<const FileInterpretation>(std::move(fi));
  PreparedFile p = prepareFile(*whole);
  p.whole = std::move(whole);
  return std::make_shared<const PreparedFile>(std::move(p));
}

// A file to settle: kept in the core (session), sent as an interpretation
// (computed) or read from the picked files.
Result<std::shared_ptr<const PreparedFile>> fileArg(const Json& args, const PayoutState& state,
                                                    std::span<const uint8_t> input, bool keepWhole = false) {
  if (args.contains("session")) {
    auto kept = loadedFile(args["session"].is_number_integer() ? args["session"].get<int64_t>() : 0);
    if (!kept) return fail(kNoLoadedFile);
    return kept;
  }
  if (args.contains("computed") && args["computed"].is_object())
    return prepared(readComputed(args["computed"]), keepWhole);
  // Interpreted here, as engine.settle does through import.interpret, but
  // without writing the interpretation out as JSON and reading it back.
  auto read = readSeasonFiles(args, state, choicesArg(args), input, false, false);
  if (!read) return fail(read.error());
  // value(), not ->: the arrow gives a const view, and moving from it would copy every row.
  return prepared(std::move(read.value().computed), keepWhole);
}

Json settlementValue(const SettleOutput& out, Json imported, Json computed) {
  return Json{{"imported", std::move(imported)},
              {"computed", std::move(computed)},
              {"payout", out.payout ? toJson(*out.payout) : Json(nullptr)},
              {"rounds", toJson(out.rounds)},
              {"withholding", out.withholding ? toJson(*out.withholding) : Json(nullptr)}};
}

Result<Reply> engineState(const Json& args, std::span<const uint8_t>) {
  auto it = args.find("text");
  if (it == args.end() || !it->is_string()) return fail("저장된 정산 설정(text)이 빠졌어요.");
  return Reply{toJson(readState(std::string_view(it->get_ref<const std::string&>()))), {}};
}

bool wants(const Json& args, const char* part) {
  auto it = args.find("include");
  if (it == args.end() || !it->is_array()) return false;
  for (const auto& p : *it)
    if (p.is_string() && p.get_ref<const std::string&>() == part) return true;
  return false;
}

// What a settlement from files carries besides payout, rounds and
// withholding: by default the short import summary; with "include", the
// parts it names ("imported", "computed" with every row, "summary"). The
// rows of a season are a hundred megabytes the money does not need.
struct SettleParts {
  bool imported = false;
  bool computed = false;
  bool summary = true;
};

SettleParts settleParts(const Json& args) {
  if (!args.contains("include")) return {};
  return {wants(args, "imported"), wants(args, "computed"), wants(args, "summary")};
}

Result<Reply> engineSettle(const Json& args, std::span<const uint8_t> input) {
  PayoutState state = stateArg(args);
  const session::Choices choices = choicesArg(args);
  const auto& rounds = choices.rounds;
  if (args.contains("session")) {
    // A file kept by engine.load: only the settlement travels back.
    auto file = fileArg(args, state, input);
    if (!file) return fail(file.error());
    return Reply{settlementValue(settle(**file, state, rounds), nullptr, nullptr), {}};
  }
  if (args.contains("computed") && args["computed"].is_object()) {
    auto inputs = readSeasonInputs(args, state, choices, input);
    if (!inputs) return fail(inputs.error());
    SettleOutput out = settle(readComputed(inputs->computed), state, rounds);
    return Reply{settlementValue(out, inputs->imported, inputs->computed), {}};
  }
  // From files: settled from the interpretation as read, which is written
  // out only when asked for and never read back from its JSON.
  const SettleParts parts = settleParts(args);
  auto read = readSeasonFiles(args, state, choices, input, parts.imported, parts.computed, !parts.computed);
  if (!read) return fail(read.error());
  auto summary = std::make_shared<const Json>(parts.summary ? seasonSummary(read->imported, read->computed) : Json());
  auto imported = std::make_shared<const Json>(parts.imported ? std::move(read.value().imported) : Json());
  SettleOutput out;
  std::shared_ptr<const FileInterpretation> computed;
  if (parts.computed) {
    computed = std::make_shared<const FileInterpretation>(std::move(read.value().computed));
    if (state.enabled) out = settle(prepareFile(*computed), state, rounds);
  } else if (state.enabled) {
    out = settle(prepareFile(std::move(read.value().computed)), state, rounds);
  }
  auto settled = std::make_shared<const Json>(settlementValue(out, nullptr, nullptr));
  Reply reply;
  reply.write = [=](std::string& text, ReplyLists* lists, const import::TextSink* sink) {
    auto part = [&, first = true](const char* key) mutable {
      text += first ? "{\"" : ",\"";
      first = false;
      text += key;
      text += "\":";
    };
    auto settlement = [&] {
      for (const char* key : {"payout", "rounds", "withholding"}) {
        part(key);
        text += (*settled)[key].dump();
      }
    };
    settlement();
    if (parts.summary) {
      part("summary");
      text += summary->dump();
    }
    if (parts.imported) {
      part("imported");
      text += imported->dump();
    }
    if (parts.computed) {
      part("computed");
      writeInterpretation(text, lists, *computed, {"computed"}, sink);
    }
    text += '}';
  };
  return reply;
}

// Keeps a file in the core for repeated settlements: an interpretation sent
// as JSON, or picked files read and interpreted here without a JSON round trip.
Result<Reply> engineLoad(const Json& args, std::span<const uint8_t> input) {
  if (!args.contains("computed") && !args.contains("files"))
    return fail("불러올 파일 해석(computed)이나 후원 파일(files)이 빠졌어요.");
  PayoutState state = stateArg(args);
  auto file = fileArg(args, state, input, true);
  if (!file) return fail(file.error());
  int64_t session = keepLoadedFile(*file);
  if (args.contains("state")) keepState(session, std::move(state));
  return Reply{Json{{"session", session}}, {}};
}

// Lets a kept file go (its rows are the module's largest holding); an id
// already let go, or never given, is no error.
Result<Reply> engineUnload(const Json& args, std::span<const uint8_t>) {
  if (auto it = args.find("session"); it != args.end() && it->is_number_integer()) dropLoadedFile(it->get<int64_t>());
  return Reply{Json{{"unloaded", true}}, {}};
}

// The state edit of one keystroke: rule fields per BJ and config fields.
Result<PayoutState> patched(PayoutState state, const Json& patch, const PreparedFile& file) {
  if (patch.is_null()) return state;
  if (!patch.is_object()) return fail("바꿀 설정(patch)을 읽지 못했어요.");
  if (auto it = patch.find("rules"); it != patch.end() && it->is_object())
    for (const auto& [name, fields] : it->items()) {
      if (!fields.is_object()) continue;
      bool noShare = false;
      for (const auto& g : file.fi.result.groups)
        if (g.name == name) noShare = g.isRepresentative || g.isUnassigned;
      state = setRule(std::move(state), name, fields, noShare);
    }
  if (auto it = patch.find("config"); it != patch.end() && it->is_object()) state = setSeasonConfig(std::move(state), *it);
  return state;
}

// The recompute of the settle screen: the kept file, the kept (or given)
// state with this edit applied; replies with the settlement and only the
// parts asked for (rounds, withholding, baselineDelta, state).
Result<Reply> engineRecompute(const Json& args, std::span<const uint8_t> input) {
  if (!args.contains("session")) return fail(kNoLoadedFile);
  int64_t session = args["session"].is_number_integer() ? args["session"].get<int64_t>() : 0;
  auto file = loadedFile(session);
  if (!file) return fail(kNoLoadedFile);
  std::optional<PayoutState> base = args.contains("state") ? std::optional<PayoutState>(stateArg(args)) : keptState(session);
  if (!base) return fail("정산 설정(state)이 빠졌어요.");
  auto state = patched(std::move(*base), args.contains("patch") ? args["patch"] : Json(nullptr), *file);
  if (!state) return fail(state.error());
  auto rounds = choicesArg(args).rounds;
  Json value = Json::object();
  if (state->enabled) {
    FileFacts facts = factsOf(file->fi, rounds);
    SettlementResult result = compute(file->fi.result.groups, state->rules, state->config, facts);
    if (wants(args, "rounds")) value["rounds"] = toJson(roundBreakdown(file->roundGroups, state->rules, state->config, result));
    if (wants(args, "withholding")) value["withholding"] = toJson(withholdingReport(result));
    if (wants(args, "baselineDelta")) {
      auto delta = baselineDelta(&file->fi, &result, *state, facts);
      value["baselineDelta"] = delta ? toJson(*delta) : Json(nullptr);
    }
    value["payout"] = toJson(result);
  } else {
    value["payout"] = nullptr;
  }
  if (wants(args, "state")) value["state"] = toJson(*state);
  keepState(session, std::move(*state));
  return Reply{std::move(value), {}};
}

// What-if: the settlement with rule changes and config fields applied, the
// state untouched.
Result<Reply> enginePreview(const Json& args, std::span<const uint8_t> input) {
  PayoutState state = stateArg(args);
  if (!args.contains("state") && args.contains("session") && args["session"].is_number_integer())
    if (auto kept = keptState(args["session"].get<int64_t>())) state = std::move(*kept);
  auto file = fileArg(args, state, input);
  if (!file) return fail(file.error());
  std::vector<RuleChange> changes;
  if (auto it = args.find("changes"); it != args.end() && it->is_array())
    for (const auto& c : *it)
      if (c.is_object() && c.contains("name") && c["name"].is_string())
        changes.push_back({c["name"].get<std::string>(), c.value("fields", Json::object())});
  Json config = args.contains("config") && args["config"].is_object() ? args["config"] : Json::object();
  auto result = preview(&(*file)->fi, state, changes, config, choicesArg(args).rounds);
  return Reply{Json{{"payout", result ? toJson(*result) : Json(nullptr)}}, {}};
}

// The differences between the current settlement and the saved baseline's.
Result<Reply> engineBaselineDelta(const Json& args, std::span<const uint8_t> input) {
  PayoutState state = stateArg(args);
  if (!args.contains("state") && args.contains("session") && args["session"].is_number_integer())
    if (auto kept = keptState(args["session"].get<int64_t>())) state = std::move(*kept);
  auto file = fileArg(args, state, input);
  if (!file) return fail(file.error());
  if (!state.enabled) return Reply{Json{{"delta", nullptr}}, {}};
  auto rounds = choicesArg(args).rounds;
  FileFacts facts = factsOf((*file)->fi, rounds);
  SettlementResult current = compute((*file)->fi.result.groups, state.rules, state.config, facts);
  auto delta = baselineDelta(&(*file)->fi, &current, state, facts);
  return Reply{Json{{"delta", delta ? toJson(*delta) : Json(nullptr)}}, {}};
}

Result<Reply> engineCalendar(const Json& args, std::span<const uint8_t>) {
  auto file = calendarOf(stateArg(args).config, args.value("today", std::string()), args.value("now", std::string()));
  if (!file) return fail(file.error());
  return Reply{Json{{"fileName", file->fileName}, {"text", file->text}}, {}};
}

}  // namespace

void addEngineCommands(std::vector<Command>& out) {
  out.push_back({"engine.state", engineState});
  out.push_back({"engine.settle", engineSettle});
  out.push_back({"engine.calendar", engineCalendar});
  out.push_back({"engine.load", engineLoad});
  out.push_back({"engine.unload", engineUnload});
  out.push_back({"engine.recompute", engineRecompute});
  out.push_back({"engine.preview", enginePreview});
  out.push_back({"engine.baselineDelta", engineBaselineDelta});
  addProfitCommands(out);
  addAccountCommands(out);
  addEditorFigureCommands(out);
  addPresetCommands(out);
}

}  // namespace tb::api
