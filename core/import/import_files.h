// Importing the picked files: read every file, then either pass a single
// CSV through unchanged or merge the tables of several rounds into one CSV.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "core/base/result.h"
#include "core/import/read_file.h"
#include "core/import/types.h"
#include "core/text/cell_table.h"

namespace tb::import {

Result<ImportResult> importFiles(const std::vector<PickedFile>& files);

// What the merge hands on besides its CSV text: the same rows, header first,
// exactly as parsing that text gives them, so the interpretation need not
// read the text again. Without text, the CSV text is not written at all.
struct MergedRows {
  bool withText = true;
  std::optional<text::CellTable> table;  // set by a merge; views the files' texts, which it keeps
};

Result<ImportResult> importFiles(const std::vector<PickedFile>& files, MergedRows& merged);

// The round each file stands for (pick order): its name's round, else with
// several files a date label or "파일 {n}"; empty for a lone file without one.
std::vector<std::string> fileRounds(const std::vector<std::string>& names);

// The merged path: read files in pick order with their rounds.
Result<ImportResult> mergeFiles(std::vector<ReadFile> files, const std::vector<std::string>& rounds,
                                MergedRows* merged = nullptr);

}  // namespace tb::import
