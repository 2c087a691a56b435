// The export archive: files in the order made, under their paths (a path
// already used gets " (n)"), stored without compression.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace tb::outputs {

struct OutputFile {
  std::string path;
  std::vector<uint8_t> data;
};

struct BuiltZip {
  std::vector<std::string> paths;  // as written, renamed where needed
  std::vector<uint8_t> bytes;
};

// madeOn dates every entry, so the same files and day give the same bytes.
BuiltZip buildZip(const std::vector<OutputFile>& files, const std::string& madeOn);

}  // namespace tb::outputs
