/*
 * Turns core calls into CLI results in two ways. One parses the whole reply and hands back or
 * prints its value, the other passes the reply's pieces straight to standard output without
 * collecting them.
 */
#include "cli/engine_reply.h"

#include <cstdio>
#include <iostream>

#include "core/api/api.h"
#include "core/base/json_parse.h"

namespace tb::cli {

Result<Json> callCore(const std::string& command, const Json& args, std::span<const uint8_t> input,
                      std::vector<uint8_t>& bytes, const std::string& failure) {
  Json reply = parseJson(tb::api::call(command, args.dump(), input, bytes));
  if (reply.is_discarded() || !reply.value("ok", false))
    return fail(reply.is_object() ? reply.value("error", failure) : failure);
  return std::move(reply["value"]);
}

Result<bool> printStreamed(const std::string& command, const Json& args, std::span<const uint8_t> input) {
  std::vector<uint8_t> bytes;
  // Each piece is written by its length, since a string_view need not end in a null byte.
  auto done = tb::api::callInto(command, args.dump(), input, bytes, [](std::string_view piece) {
    std::fwrite(piece.data(), 1, piece.size(), stdout);
  });
  // The closing newline is added only on success, so a failed call leaves standard output empty.
  if (done) std::fputc('\n', stdout);
  return done;
}

int printEngineCall(const std::string& command, const Json& args, const std::string& asTextField) {
  std::vector<uint8_t> bytes;
  auto value = callCore(command, args, {}, bytes, "계산하지 못했어요.");
  if (!value) {
    std::cerr << value.error() << "\n";
    return 1;
  }
  // A named member that is absent or not a string falls back to printing the whole value as
  // indented JSON.
  if (!asTextField.empty() && value->contains(asTextField) && (*value)[asTextField].is_string())
    std::cout << (*value)[asTextField].get<std::string>();
  else
    std::cout << value->dump(2) << "\n";
  return 0;
}

}  // namespace tb::cli
