// The JSON command surface shared by the WebAssembly module and the CLI:
// one call, one status shape, nothing thrown across it.
#pragma once
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/json.h"
#include "core/base/result.h"
#include "core/api/reply_lists.h"
#include "core/import/reply_json.h"

namespace tb::api {

// What a command gives back: a JSON value and, for files, raw bytes.
struct Reply {
  Json value;
  std::vector<uint8_t> bytes;
  // When set, the value already written as JSON text (and value unused):
  // large replies skip building the document.
  std::string valueJson{};
  // Long lists left out of valueJson (see reply_lists.h).
  ReplyLists lists{};
  // When set, writes the value's JSON text in place of valueJson: whole into
  // out, its long lists left to lists as above; or, given a sink, in pieces
  // as they are produced with every list in place (a season's listing is
  // hundreds of megabytes, too much to hold before printing).
  std::function<void(std::string& out, ReplyLists* lists, const import::TextSink* sink)> write{};
};

// args: the command's JSON arguments; input: raw bytes the arguments may
// point into with {"offset", "length"} slices (see slice()).
using Handler = std::function<Result<Reply>(const Json& args, std::span<const uint8_t> input)>;

struct Command {
  std::string name;
  Handler run;
};

// Runs one command. Answers {"ok":true,"value":…} or {"ok":false,"error":"…"};
// binary output goes to outBytes. Given `apart`, long lists may be handed
// over there instead of in the value; the answer then also holds
// "lists": apart.describe().
std::string call(std::string_view command, std::string_view argsJson, std::span<const uint8_t> input,
                 std::vector<uint8_t>& outBytes, ReplyLists* apart = nullptr);

// Runs one command with its value's JSON text handed to sink in pieces as
// it is produced (natively, for printing listings too large to hold). A
// failure comes back, before any piece, as its Korean message.
Result<bool> callInto(std::string_view command, std::string_view argsJson, std::span<const uint8_t> input,
                      std::vector<uint8_t>& outBytes, const import::TextSink& sink);

// The bytes an argument of the form {"offset": n, "length": m} names in input.
Result<std::span<const uint8_t>> slice(const Json& ref, std::span<const uint8_t> input);

// Each area adds its commands in its own file (core/api/<area>_commands.cpp).
void addFormatCommands(std::vector<Command>& out);
void addImportCommands(std::vector<Command>& out);
void addEngineCommands(std::vector<Command>& out);
void addOutputCommands(std::vector<Command>& out);
void addTextCommands(std::vector<Command>& out);
void addSessionCommands(std::vector<Command>& out);

}  // namespace tb::api
