/*
 * Builds the header-and-rows table of a donation file and recognises the rows that must not count.
 * Parsed text and sheet rows have a builder each; dropTotalRows then filters a finished table,
 * taking its column positions from the headers, so these must be set first. Headers are copied
 * strings, while data cells stay views whose text the row table has to keep alive.
 */
#include "core/import/file_table.h"

#include <algorithm>

#include "core/text/text_hash.h"
#include "core/text/unicode.h"

namespace tb::import {
namespace {

using text::cellAt;

}  // namespace

bool isTotalLabel(std::string_view cell) {
  // The labels alone in the cell, the Latin ones in any letter case: a case-
  // insensitive pattern without the u flag folds no other letter into ASCII.
  constexpr size_t kLongestLabel = 32;
  if (cell.empty() || cell.size() > kLongestLabel) return false;
  const std::string_view s = text::mayHaveJsSpaceAtEdges(cell) ? text::jsTrimView(cell) : cell;
  // Nearly every cell is a name of another length: no label to compare.
  if (s.size() != 6 && s.size() != 5 && s.size() != 3) return false;
  // Each Korean label is two syllables of three UTF-8 bytes, which makes the 6 above; the Latin
  // ones make the 5 and the 3.
  if (text::sameText(s, "총합") || text::sameText(s, "합계") || text::sameText(s, "소계")) return true;
  auto latin = [&](std::string_view label) {
    if (s.size() != label.size()) return false;
    for (size_t i = 0; i < s.size(); ++i) {
      const unsigned char c = static_cast<unsigned char>(s[i]);
      if ((c >= 'A' && c <= 'Z' ? c | 0x20 : c) != static_cast<unsigned char>(label[i])) return false;
    }
    return true;
  };
  return latin("total") || latin("sum");
}

bool isTotalRow(text::CellTable::Row row, const CoreColumns& columns) {
  if (std::all_of(row.begin(), row.end(), [](std::string_view c) { return c.empty(); })) return true;
  if (isTotalLabel(cellAt(row, columns.group))) return true;
  // A label outside the group column counts only when group and subject are both empty, so a donor
  // whose message is just "total" is kept.
  if (cellAt(row, columns.group).empty() && cellAt(row, columns.subject).empty())
    return std::any_of(row.begin(), row.end(), [](std::string_view c) { return isTotalLabel(c); });
  return false;
}

size_t dropTotalRows(FileTable& table) {
  const CoreColumns columns = coreColumns(table.headers);
  const size_t before = table.rows.size();
  table.rows.keepRows([&](text::CellTable::Row row, size_t) { return !isTotalRow(row, columns); });
  return before - table.rows.size();
}

FileTable tableFromParsedRows(text::CellTable parsed) {
  FileTable table;
  if (parsed.empty()) return table;
  const auto header = parsed[0];
  table.headers.assign(header.begin(), header.end());
  parsed.dropFirstRow();
  table.rows = std::move(parsed);
  return table;
}

FileTable tableFromSheetRows(const std::vector<std::vector<std::string_view>>& rows,
                             std::shared_ptr<const void> owner) {
  FileTable table;
  auto filled = [](const std::vector<std::string_view>& row) {
    return std::count_if(row.begin(), row.end(), [](std::string_view c) { return !c.empty(); });
  };
  // Title lines with one filled cell are passed over. If no row has two, the table comes back
  // empty.
  size_t h = 0;
  while (h < rows.size() && filled(rows[h]) < 2) ++h;
  if (h == rows.size()) return table;
  table.headers.assign(rows[h].begin(), rows[h].end());
  while (!table.headers.empty() && table.headers.back().empty()) table.headers.pop_back();
  // Rows are cut but not padded: under three headers, rows of five and two cells store 3 + 2 = 5
  // cells.
  size_t cells = 0;
  for (size_t r = h + 1; r < rows.size(); ++r) cells += std::min(rows[r].size(), table.headers.size());
  table.rows.reserve(rows.size() - h - 1, cells);
  for (size_t r = h + 1; r < rows.size(); ++r) {
    const auto& row = rows[r];
    const size_t n = std::min(row.size(), table.headers.size());
    for (size_t c = 0; c < n; ++c) table.rows.push(row[c]);
    table.rows.endRow();
  }
  table.rows.keep(std::move(owner));
  return table;
}

}  // namespace tb::import
