// Written workbooks read back by our own reader, in plain types so a test
// can hold both the writer's and the reader's headers apart.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace tb::xlsx::readback {

struct ReadBackCell {
  bool isText = false;
  double number = 0;
  std::string text;
};

// The first sheet's rows; empty when the bytes do not read.
std::vector<std::vector<ReadBackCell>> readFirstSheet(const std::vector<uint8_t>& bytes);

// One part of the package as text; "" when missing.
std::string partText(const std::vector<uint8_t>& bytes, const std::string& name);

}  // namespace tb::xlsx::readback
