// Files named on the command line turned into the core's "picked file"
// arguments: byte slices of one input.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "core/base/json.h"
#include "core/base/result.h"

namespace tb::cli {

struct PickedFiles {
  Json files = Json::array();
  std::vector<uint8_t> input;  // the bytes the slices point into
};

Result<PickedFiles> pickFiles(const std::vector<std::string>& paths);

// A --state file's text; refused (with the Korean reason) unless it is a
// whole JSON object.
Result<std::string> readStateFile(const std::string& path);

// What settle and export read: the payout state file's text and the donation files.
struct SeasonInputs : PickedFiles {
  std::string state;
};
Result<SeasonInputs> readSeasonInputs(const std::string& statePath, const std::vector<std::string>& paths);
// The arguments every season command passes the core: the files, the state
// and the day (today when none was given).
Json seasonCallArgs(const SeasonInputs& season, const std::string& today);
std::vector<std::string> splitList(const std::string& text);  // "a,b" → {a, b}
std::string localToday();                                      // the local date YYYY-MM-DD
std::string utcStamp();                                        // now as YYYYMMDDTHHMMSSZ

}  // namespace tb::cli
