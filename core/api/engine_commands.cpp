// The engine's commands: reading a stored payout state, settling a season
// and the pay date's calendar file.
#include "core/api/api.h"
#include "core/api/season_inputs.h"
#include "core/engine/loaded_files.h"
#include "core/engine/pay_schedule.h"
#include "core/engine/payout_state.h"
#include "core/engine/settle_session.h"

namespace tb::api {
namespace {

using namespace tb::engine;

Result<Reply> engineState(const Json& args, std::span<const uint8_t>) {
  auto it = args.find("text");
  if (it == args.end() || !it->is_string()) return fail("저장된 정산 설정(text)이 빠졌어요.");
  return Reply{toJson(readState(std::string_view(it->get_ref<const std::string&>()))), {}};
}

Result<Reply> engineSettle(const Json& args, std::span<const uint8_t> input) {
  PayoutState state = stateArg(args);
  auto rounds = namesArg(args, "rounds");
  auto exclude = namesArg(args, "exclude");
  if (args.contains("session")) {
    // A file kept by engine.load: only the settlement travels back.
    auto fi = loadedFile(args["session"].is_number_integer() ? args["session"].get<int64_t>() : 0);
    if (!fi) return fail("불러온 파일이 없어요. 파일을 다시 올려 주세요.");
    SettleOutput out = settle(*fi, state, rounds);
    return Reply{Json{{"imported", nullptr},
                      {"computed", nullptr},
                      {"payout", out.payout ? toJson(*out.payout) : Json(nullptr)},
                      {"rounds", toJson(out.rounds)},
                      {"withholding", out.withholding ? toJson(*out.withholding) : Json(nullptr)}},
                 {}};
  }
  auto inputs = readSeasonInputs(args, state, rounds, exclude, input);
  if (!inputs) return fail(inputs.error());
  const Json& imported = inputs->imported;
  const Json& computed = inputs->computed;
  FileInterpretation fi = readComputed(computed);
  SettleOutput out = settle(fi, state, rounds);
  Json value{{"imported", imported},
             {"computed", computed},
             {"payout", out.payout ? toJson(*out.payout) : Json(nullptr)},
             {"rounds", toJson(out.rounds)},
             {"withholding", out.withholding ? toJson(*out.withholding) : Json(nullptr)}};
  return Reply{std::move(value), {}};
}

Result<Reply> engineLoad(const Json& args, std::span<const uint8_t>) {
  if (!args.contains("computed") || !args["computed"].is_object()) return fail("불러올 파일 해석(computed)이 빠졌어요.");
  return Reply{Json{{"session", keepLoadedFile(prepareFile(readComputed(args["computed"])))}}, {}};
}

Result<Reply> engineCalendar(const Json& args, std::span<const uint8_t>) {
  PayoutState state = stateArg(args);
  std::string today = args.value("today", std::string());
  auto due = dueDate(state.config, today);
  if (!due) return fail("정산 예정일이 없어요. 지급일이나 지급 주기를 정해 주세요.");
  std::string now = args.value("now", std::string());
  if (now.empty()) {
    std::string compact;
    for (char c : today)
      if (c != '-') compact += c;
    now = compact + "T000000Z";
  }
  std::optional<PayCycle> cycle = due->from == "cycle" ? state.config.payCycle : std::nullopt;
  return Reply{Json{{"fileName", calendarFileName(due->date, state.config.season, cycle)},
                    {"text", calendarFile(due->date, state.config.season, now, cycle)}},
               {}};
}

}  // namespace

void addEngineCommands(std::vector<Command>& out) {
  out.push_back({"engine.state", engineState});
  out.push_back({"engine.settle", engineSettle});
  out.push_back({"engine.calendar", engineCalendar});
  out.push_back({"engine.load", engineLoad});
}

}  // namespace tb::api
