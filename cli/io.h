// Whole-file reads and writes and random bytes for the CLI, with Korean messages.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "core/base/result.h"

namespace tb::cli {

Result<std::vector<uint8_t>> readWholeFile(const std::string& path);
Result<bool> writeWholeFile(const std::string& path, const std::vector<uint8_t>& bytes);
std::string baseName(const std::string& path);
// Bytes from the kernel's random source.
Result<std::string> randomBytes(size_t n);

}  // namespace tb::cli
