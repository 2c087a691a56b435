#include "core/import/file_table.h"

#include <algorithm>

#include "core/text/unicode.h"

namespace tb::import {
namespace {

const std::string& cellAt(const std::vector<std::string>& row, std::optional<size_t> col) {
  static const std::string kEmpty;
  return col && *col < row.size() ? row[*col] : kEmpty;
}

}  // namespace

bool isTotalLabel(std::string_view cell) {
  // The labels alone in the cell, the Latin ones in any letter case: a case-
  // insensitive pattern without the u flag folds no other letter into ASCII.
  constexpr size_t kLongestLabel = 32;
  if (cell.empty() || cell.size() > kLongestLabel) return false;
  const std::string_view s = text::jsTrimView(cell);
  if (s == "총합" || s == "합계" || s == "소계") return true;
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

bool isTotalRow(const std::vector<std::string>& row, const CoreColumns& columns) {
  if (std::all_of(row.begin(), row.end(), [](const std::string& c) { return c.empty(); })) return true;
  if (isTotalLabel(cellAt(row, columns.group))) return true;
  if (cellAt(row, columns.group).empty() && cellAt(row, columns.subject).empty())
    return std::any_of(row.begin(), row.end(), [](const std::string& c) { return isTotalLabel(c); });
  return false;
}

size_t dropTotalRows(FileTable& table) {
  const CoreColumns columns = coreColumns(table.headers);
  const size_t before = table.rows.size();
  std::erase_if(table.rows, [&](const auto& row) { return isTotalRow(row, columns); });
  return before - table.rows.size();
}

FileTable tableFromSheetRows(std::vector<std::vector<std::string>> rows) {
  FileTable table;
  auto filled = [](const std::vector<std::string>& row) {
    return std::count_if(row.begin(), row.end(), [](const std::string& c) { return !c.empty(); });
  };
  size_t h = 0;
  while (h < rows.size() && filled(rows[h]) < 2) ++h;
  if (h == rows.size()) return table;
  table.headers = std::move(rows[h]);
  while (!table.headers.empty() && table.headers.back().empty()) table.headers.pop_back();
  for (size_t r = h + 1; r < rows.size(); ++r) {
    auto& row = rows[r];
    if (row.size() > table.headers.size()) row.resize(table.headers.size());
    table.rows.push_back(std::move(row));
  }
  return table;
}

}  // namespace tb::import
