// The outputs' command: the whole export bundle as one ZIP, from the same
// arguments as engine.settle plus the document settings.
#include "core/api/api.h"
#include "core/api/season_inputs.h"
#include "core/engine/settle_session.h"
#include "core/outputs/bundle_zip.h"
#include "core/outputs/export_bundle.h"
#include "core/outputs/export_marks.h"
#include "core/outputs/file_names.h"

namespace tb::api {
namespace {

Result<Reply> outputsExport(const Json& args, std::span<const uint8_t> input) {
  std::string scopeText = args.value("scope", std::string("all"));
  if (scopeText != "all" && scopeText != "final") return fail("묶음 범위(scope)는 all 또는 final 이어야 해요.");
  outputs::ExportScope scope = scopeText == "final" ? outputs::ExportScope::final : outputs::ExportScope::all;
  std::string today = args.value("today", std::string());

  engine::PayoutState state = stateArg(args);
  auto rounds = namesArg(args, "rounds");
  auto inputs = readSeasonInputs(args, state, rounds, namesArg(args, "exclude"), input);
  if (!inputs) return fail(inputs.error());
  const Json& imported = inputs->imported;
  const Json& computed = inputs->computed;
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
