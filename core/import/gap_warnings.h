// Files of one season that lie far apart: the dates their names carry, in
// order, and a warning for every neighbouring pair more than 30 days apart.
#pragma once
#include <string>
#include <vector>

namespace tb::import {

inline constexpr int kSeasonGapDays = 30;

struct NamedFile {
  std::string name;
  std::string round;  // empty when the file has none
};

std::vector<std::string> gapWarnings(const std::vector<NamedFile>& files);

}  // namespace tb::import
