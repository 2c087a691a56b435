// The "files" argument of the commands that read donation files: each picked
// file as {name, text} or {name, bytes: <slice of the input>}.
#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "core/base/json.h"
#include "core/base/result.h"
#include "core/import/read_file.h"

namespace tb::api {

Result<std::vector<import::PickedFile>> pickedFilesArg(const Json& args, std::span<const uint8_t> input);

}  // namespace tb::api
