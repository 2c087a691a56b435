/*
 * Runs engine commands by name and packs their answers. run finds the command, parses its
 * arguments and turns exceptions into errors; call then wraps the reply in a JSON object with
 * "ok", while callInto sends the bare value to a sink and returns errors as a Result. A reply can
 * hold its value as a writer, as ready JSON text or as a Json object, and both paths look for them
 * in that order.
 */
#include "core/api/api.h"
#include "core/api/cloud_commands.h"
#include "core/api/team_commands.h"
#include "core/api/share_commands.h"
#include "core/api/workspace_commands.h"
#include "core/base/json_parse.h"

#include <algorithm>
#include <exception>

namespace tb::api {
namespace {

// Built on the first call and kept from then on. The lookup takes the first match, so a second
// command with the same name would never run.
const std::vector<Command>& registry() {
  static const std::vector<Command> all = [] {
    std::vector<Command> out;
    addFormatCommands(out);
    addImportCommands(out);
    addEngineCommands(out);
    addOutputCommands(out);
    addTextCommands(out);
    addSessionCommands(out);
    addCloudCommands(out);
    addTeamCommands(out);
    addShareCommands(out);
    addWorkspaceCommands(out);
    return out;
  }();
  return all;
}

std::string failure(const std::string& message) {
  Json j;
  j["ok"] = false;
  j["error"] = message;
  return j.dump();
}

// A bug, not a user error: keep the module alive and say what broke.
std::string internalError(const std::exception& e) { return std::string("내부 오류가 났어요. 원래 오류: ") + e.what(); }

// Running and answering stay functions of their own: the module's optimising
// compiler compiles a whole function at once, so one holding every step
// would be compiled again, large, after the first calls.
[[gnu::noinline]] Result<Reply> run(std::string_view command, std::string_view argsJson, std::span<const uint8_t> input) {
  const auto& all = registry();
  auto it = std::find_if(all.begin(), all.end(), [&](const Command& c) { return c.name == command; });
  if (it == all.end()) return fail("알 수 없는 명령이에요: " + std::string(command));
  // Empty text means no arguments. Text that can't be parsed comes back as a discarded value,
  // which the next line turns into an error.
  Json args = argsJson.empty() ? Json::object() : parseJson(argsJson);
  if (args.is_discarded()) return fail("명령 인자를 읽지 못했어요.");
  try {
    return it->run(args, input);
  } catch (const std::exception& e) {
    return fail(internalError(e));
  }
}

// The answer's JSON text for a reply written whole.
[[gnu::noinline]] std::string answer(Reply& reply, ReplyLists* apart) {
  try {
    // Has to run first, as it fills both valueJson and the lists that the tests below look at.
    if (reply.write) reply.write(reply.valueJson, &reply.lists, nullptr);
    if (!reply.lists.empty()) {
      // Lists leave separately only when the caller gave a place for them and they allow it;
      // otherwise they are put back into the text.
      if (apart && reply.lists.canTravelApart()) {
        *apart = std::move(reply.lists);
        // describe is asked of apart, because the lists have just been moved out of the reply.
        return "{\"ok\":true,\"value\":" + reply.valueJson + ",\"lists\":" + apart->describe() + "}";
      }
      reply.valueJson = reply.lists.placedIn(reply.valueJson);
    }
    if (!reply.valueJson.empty()) return "{\"ok\":true,\"value\":" + reply.valueJson + "}";
    Json j;
    j["ok"] = true;
    j["value"] = std::move(reply.value);
    return j.dump();
  } catch (const std::exception& e) {
    return failure(internalError(e));
  }
}

}  // namespace

std::string call(std::string_view command, std::string_view argsJson, std::span<const uint8_t> input,
                 std::vector<uint8_t>& outBytes, ReplyLists* apart) {
  outBytes.clear();
  // Cleared up front, so a failed call doesn't leave the previous call's lists behind.
  if (apart) *apart = ReplyLists();
  Result<Reply> r = run(command, argsJson, input);
  if (!r) return failure(r.error());
  outBytes = std::move(r.value().bytes);
  return answer(r.value(), apart);
}

Result<bool> callInto(std::string_view command, std::string_view argsJson, std::span<const uint8_t> input,
                      std::vector<uint8_t>& outBytes, const import::TextSink& sink) {
  outBytes.clear();
  Result<Reply> r = run(command, argsJson, input);
  if (!r) return fail(r.error());
  Reply& reply = r.value();
  outBytes = std::move(reply.bytes);
  std::string piece;
  if (reply.write) {
    // The writer gets the sink as well as piece; what it leaves in piece goes out with the last
    // sink call.
    reply.write(piece, nullptr, &sink);
  } else if (!reply.valueJson.empty()) {
    piece = reply.lists.empty() ? std::move(reply.valueJson) : reply.lists.placedIn(reply.valueJson);
  } else {
    piece = reply.value.dump();
  }
  sink(piece);
  return true;
}

Result<std::span<const uint8_t>> slice(const Json& ref, std::span<const uint8_t> input) {
  if (!ref.is_object() || !ref.contains("offset") || !ref.contains("length")) return fail("파일 내용이 빠졌어요.");
  const auto offset = ref["offset"].get<uint64_t>();
  const auto length = ref["length"].get<uint64_t>();
  // Compares length with what remains after offset, since offset + length could overflow. With 100
  // bytes, offset 90 and length 20 fail because 20 > 10. The first test keeps the subtraction from
  // wrapping.
  if (offset > input.size() || length > input.size() - offset) return fail("파일 내용의 범위가 맞지 않아요.");
  return input.subspan(offset, length);
}

}  // namespace tb::api
