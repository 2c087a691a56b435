// Helpers for checking written archives against outside tools (Python's
// zlib and zipfile, Info-ZIP's unzip): temporary files and running commands.
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace tb::testing {

std::filesystem::path freshTempDir(const std::string& name);
void writeBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes);
std::vector<uint8_t> readBytes(const std::filesystem::path& path);
// Runs a shell command; returns its exit status and fills output with stdout+stderr.
int runCommand(const std::string& command, std::string& output);

}  // namespace tb::testing
