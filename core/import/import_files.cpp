/*
 * Reads the picked files in order, stopping at the first that fails, and gives each a round label.
 * A lone CSV without a round leaves with its text as read; any other pick goes to the merge with
 * the labels.
 */
#include "core/import/import_files.h"

#include <algorithm>
#include <map>

#include "core/import/amount_totals.h"
#include "core/import/platforms.h"
#include "core/import/rounds.h"
#include "core/text/unicode.h"

namespace tb::import {

std::vector<std::string> fileRounds(const std::vector<std::string>& names) {
  std::vector<std::string> rounds(names.size());
  std::vector<size_t> dated;
  for (size_t i = 0; i < names.size(); ++i) {
    rounds[i] = roundOfFileName(names[i]);
    // A lone file keeps its empty round, which the pass-through below depends on.
    if (!rounds[i].empty() || names.size() < 2) continue;
    if (auto d = dateOfFileName(names[i])) {
      rounds[i] = dateLabel(*d) + " 파일";
      if (!d->tag.empty()) rounds[i] += " (" + d->tag + ")";
      dated.push_back(i);
    } else {
      rounds[i] = "파일 " + std::to_string(i + 1);
    }
  }
  // Equal date labels are numbered in file name order: the first keeps its label.
  std::vector<std::string> datedNames;
  // Names are composed first, so a name stored in decomposed Hangul sorts like its composed twin.
  for (size_t i : dated) datedNames.push_back(text::nfc(names[i]));
  std::map<std::string, int> seen;
  std::vector<std::string> labels(names.size());
  for (size_t k : text::koSortOrder(datedNames)) {
    // The sort order indexes the dated files; this maps it back to the pick order.
    const size_t i = dated[k];
    const int n = ++seen[rounds[i]];
    // Three files with the label L become "L", "L · 2" and "L · 3".
    labels[i] = n == 1 ? rounds[i] : rounds[i] + " · " + std::to_string(n);
  }
  for (size_t i : dated) rounds[i] = labels[i];
  return rounds;
}

Result<ImportResult> importFiles(const std::vector<PickedFile>& picked) {
  // The rows are discarded here; the default settings still have the merge write its text.
  MergedRows merged;
  return importFiles(picked, merged);
}

Result<ImportResult> importFiles(const std::vector<PickedFile>& picked, MergedRows& merged) {
  if (picked.empty()) return fail("고른 파일이 없어요");
  std::vector<ReadFile> files;
  std::vector<std::string> names;
  i128 amountTotal = 0;
  for (const auto& p : picked) {
    auto r = readFile(p);
    if (!r) return fail(r.error());
    // The total runs on across files, so the file named in the refusal is the one at which adding
    // failed.
    if (!addAmountMagnitudes(r->table, amountTotal)) return fail(amountTotalRefusal(p.name));
    files.push_back(std::move(r.value()));
    names.push_back(p.name);
  }
  const std::vector<std::string> rounds = fileRounds(names);
  // A lone CSV with a round in its name is merged instead, since it needs the round column. On
  // this path the caller's merged rows are left untouched.
  if (files.size() == 1 && files[0].report.kind == "csv" && rounds[0].empty()) {
    ImportResult result;
    result.name = names[0];
    result.text = std::string(files[0].text);
    result.files.push_back(files[0].report);
    if (files[0].mix) result.sdPlatform = decidePlatform(*files[0].mix);
    return result;
  }
  return mergeFiles(std::move(files), rounds, &merged);
}

}  // namespace tb::import
