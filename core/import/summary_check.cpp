/*
 * Adds up the data rows per streamer and holds the sums against the totals sheet. Rows without a
 * streamer are tallied apart, and total rows are skipped so that nothing is counted twice. Each
 * compared totals row takes its name out of the map of sums, so what stays there at the end has no
 * totals row and is reported as a mismatch.
 */
#include "core/import/summary_check.h"

#include <algorithm>

#include "core/base/jsnumber.h"
#include "core/import/names.h"
#include "core/import/roles.h"
#include "core/text/pattern.h"
#include "core/text/unicode.h"

namespace tb::import {
namespace {

// The leftmost header that equals one of the names wins, whatever the order of names.
std::optional<size_t> exactColumn(const std::vector<std::string>& headers, std::initializer_list<std::string_view> names) {
  for (size_t i = 0; i < headers.size(); ++i)
    for (auto n : names)
      if (headers[i] == n) return i;
  return std::nullopt;
}

using text::cellAt;

// Commas are dropped, so "1,200" reads as 1200; a cell that does not parse counts as 0.
double numberOf(std::string_view cell) {
  std::string s(cell);
  std::erase(s, ',');
  return jsParseNumber(s).value_or(0);
}

}  // namespace

bool isTotalsSheetName(std::string_view name) {
  static const text::Pattern kTotals("스트리머별.*총합|bj별.*합계", "i");
  return kTotals.test(name);
}

std::optional<SummaryCheck> summaryCheck(const std::string& sheetName, const FileTable& totals, const FileTable& data) {
  const auto nameCol = exactColumn(totals.headers, {"스트리머", "BJ"});
  const auto totalCol = exactColumn(totals.headers, {"총개수", "합계"});
  const CoreColumns core = coreColumns(data.headers);
  if (!nameCol || !totalCol || !core.group || !core.amount) return std::nullopt;
  const auto signCol = exactColumn(data.headers, {"부호"});

  SummaryCheck check;
  check.sheet = sheetName;
  OrderedMap<double> sums;
  for (size_t r = 0; r < data.rows.size(); ++r) {
    const auto row = data.rows[r];
    if (isTotalRow(row, core)) continue;
    double amount = numberOf(cellAt(row, core.amount));
    if (cellAt(row, signCol) == "-") amount = -amount;
    const std::string_view group = cellAt(row, core.group);
    if (group.empty() || isUnassignedMarker(group)) {
      check.unassignedCount += 1;
      check.unassignedAmount += amount;
    } else {
      sums[std::string(group)] += amount;
    }
  }
  for (size_t r = 0; r < totals.rows.size(); ++r) {
    const auto row = totals.rows[r];
    const std::string name = text::jsTrim(cellAt(row, nameCol));
    const double total = numberOf(cellAt(row, totalCol));
    if (isTotalLabel(name)) {
      check.summaryTotal = total;
      continue;
    }
    if (name.empty()) {
      // A grand total may carry its label in a column other than the name.
      if (std::any_of(row.begin(), row.end(), [](std::string_view c) { return isTotalLabel(c); }))
        check.summaryTotal = total;
      continue;
    }
    // Unassigned rows never entered sums, so comparing this line would set it against 0.
    if (isUnassignedMarker(name)) continue;
    check.compared += 1;
    const double* sum = sums.find(name);
    const double rows = sum ? *sum : 0;
    if (rows == total) check.matched += 1;
    else check.mismatches.push_back({name, total, rows});
    sums.erase(name);
  }
  // These are not in compared: three matching totals rows and one leftover name give compared 3,
  // matched 3 and one mismatch.
  for (const auto& [name, sum] : sums) check.mismatches.push_back({name, 0, sum});
  return check;
}

}  // namespace tb::import
