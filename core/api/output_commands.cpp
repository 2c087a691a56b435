// The outputs' command: the whole export bundle as one ZIP, from the same
// arguments as engine.settle plus the document settings.
#include "core/api/api.h"
#include "core/engine/settle_session.h"
#include "core/outputs/bundle_zip.h"
#include "core/outputs/export_bundle.h"
#include "core/outputs/export_marks.h"
#include "core/outputs/file_names.h"

namespace tb::api {
namespace {

Result<Json> callCommand(const std::string& name, const Json& args, std::span<const uint8_t> input) {
  std::vector<uint8_t> bytes;
  Json reply = Json::parse(call(name, args.dump(), input, bytes), nullptr, false);
  if (reply.is_discarded()) return fail("파일을 읽지 못했어요.");
  if (!reply.value("ok", false)) return fail(reply.value("error", std::string("파일을 읽지 못했어요.")));
  return reply["value"];
}

Result<Reply> outputsExport(const Json& args, std::span<const uint8_t> input) {
  std::string scopeText = args.value("scope", std::string("all"));
  if (scopeText != "all" && scopeText != "final") return fail("묶음 범위(scope)는 all 또는 final 이어야 해요.");
  outputs::ExportScope scope = scopeText == "final" ? outputs::ExportScope::final : outputs::ExportScope::all;
  std::string today = args.value("today", std::string());

  engine::PayoutState state = engine::defaultState();
  if (auto it = args.find("state"); it != args.end())
    state = it->is_string() ? engine::readState(std::string_view(it->get_ref<const std::string&>())) : engine::readState(*it);
  std::optional<std::vector<std::string>> rounds;
  if (auto it = args.find("rounds"); it != args.end() && it->is_array()) rounds = it->get<std::vector<std::string>>();
  Json imported = args.contains("imported") ? args["imported"] : Json(nullptr);
  Json computed;
  if (args.contains("computed") && args["computed"].is_object()) {
    computed = args["computed"];
  } else {
    // The same reading as engine.settle, done once here so the file is not interpreted twice.
    if (!args.contains("files") || !args["files"].is_array() || args["files"].empty())
      return fail("정산할 후원 파일이 없어요.");
    auto read = callCommand("import.readFiles", Json{{"files", args["files"]}}, input);
    if (!read) return fail(read.error());
    imported = *read;
    Json choices = Json::object();
    if (rounds) choices["rounds"] = *rounds;
    if (auto it = args.find("exclude"); it != args.end() && it->is_array()) choices["excluded"] = *it;
    Json aliases = Json::object();
    for (const auto& [from, to] : state.aliases) aliases[from] = to;
    auto interpreted = callCommand("import.interpret",
                                   Json{{"text", imported.value("text", std::string())},
                                        {"choices", choices},
                                        {"aliases", aliases},
                                        {"platform", state.enabled ? state.config.platform : std::string()}},
                                   input);
    if (!interpreted) return fail(interpreted.error());
    computed = std::move(*interpreted);
  }
  import::FileInterpretation fi = engine::readComputed(computed);
  engine::SettleOutput out = engine::settle(fi, state, rounds);
  if (scope == outputs::ExportScope::final && !out.payout)
    return fail("지급 계산이 꺼져 있어 최종 묶음을 만들 수 없어요.");

  std::string fileName = imported.is_object() ? imported.value("name", std::string()) : "";
  outputs::ExportInput in;
  in.fileName = fileName;
  in.computed = &fi;
  in.payout = out.payout;
  in.rounds = out.rounds;
  in.withholding = out.withholding;
  in.unitKrw = outputs::workbookUnitKrw(state, fi);
  in.madeOn = today;
  if (out.payout) in.marks = outputs::paymentMarksOf(state, *out.payout);
  if (auto it = args.find("signature"); it != args.end() && it->is_object()) {
    auto bytes = slice(*it, input);
    if (!bytes) return fail(bytes.error());
    in.signaturePng.assign(bytes->begin(), bytes->end());
  }
  in.watermark = outputs::watermarkLabel(args.value("watermark", std::string()));
  in.hideProfit = args.value("hideProfit", false);

  auto files = outputs::exportFiles(in, scope);
  auto zip = outputs::buildZip(files, today);
  std::string season = out.payout ? out.payout->config.season : state.config.season;
  return Reply{Json{{"name", outputs::zipName(fileName, season)}, {"entries", zip.paths}}, std::move(zip.bytes)};
}

}  // namespace

void addOutputCommands(std::vector<Command>& out) { out.push_back({"outputs.export", outputsExport}); }

}  // namespace tb::api
