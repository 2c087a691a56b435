// The engine's commands: reading a stored payout state, settling a season
// and the pay date's calendar file.
#include "core/api/api.h"
#include "core/engine/payout_state.h"

namespace tb::api {
namespace {

Result<Reply> engineState(const Json& args, std::span<const uint8_t>) {
  const Json* text = args.contains("text") ? &args["text"] : nullptr;
  if (!text || !text->is_string()) return fail("저장된 정산 설정(text)이 빠졌어요.");
  return Reply{tb::engine::toJson(tb::engine::readState(std::string_view(text->get_ref<const std::string&>()))), {}};
}

}  // namespace

void addEngineCommands(std::vector<Command>& out) {
  out.push_back({"engine.state", engineState});
}

}  // namespace tb::api
