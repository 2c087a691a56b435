// Running one engine command through the JSON surface and printing its
// value, so the CLI prints exactly what the module answers.
#pragma once
#include <string>

#include "core/base/json.h"

namespace tb::cli {

// Prints the value (JSON, or text when asTextField names a text member) and
// returns the exit code; errors go to stderr with exit 1.
int printEngineCall(const std::string& command, const Json& args, const std::string& asTextField = "");

}  // namespace tb::cli
