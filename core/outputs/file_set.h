// What the whole bundle will hold, said before it is made: the export bar's
// list of items and the number of files.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "core/engine/settlement.h"
#include "core/import/types.h"

namespace tb::outputs {

struct FileSetCounts {
  bool payout = false;
  int64_t statements = 0;  // payout rows with payout on, else groups
  bool rounds = false;
  int64_t agencies = 0;
  int64_t confirmationPages = 0;
  int64_t bjPages = 0;
};

struct FileSet {
  std::vector<std::string> items;
  int64_t fileCount = 0;  // the number before a final "개", else 1, summed
};

FileSet describeFileSet(const FileSetCounts& counts);

// The counts of a settled file; payout is null while payout calculation is off.
FileSetCounts fileSetCounts(const import::FileInterpretation& fi, const engine::SettlementResult* payout);

}  // namespace tb::outputs
