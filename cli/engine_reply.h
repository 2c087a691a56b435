// Running one core command through the JSON surface, so the CLI prints and
// writes exactly what the module answers.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/base/json.h"
#include "core/base/result.h"

namespace tb::cli {

// The command's value; its file bytes, if any, land in bytes. A failed call
// carries the core's Korean error, or failure when the reply names none.
Result<Json> callCore(const std::string& command, const Json& args, std::span<const uint8_t> input,
                      std::vector<uint8_t>& bytes, const std::string& failure);

// Writes the value's JSON text to standard output as the core produces it,
// for listings too large to hold; a failure comes back before any output.
Result<bool> printStreamed(const std::string& command, const Json& args, std::span<const uint8_t> input);

// Prints the value (JSON, or text when asTextField names a text member) and
// returns the exit code; errors go to stderr with exit 1.
int printEngineCall(const std::string& command, const Json& args, const std::string& asTextField = "");

}  // namespace tb::cli
