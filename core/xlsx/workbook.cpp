/*
 * Keeps rows and cells in sorted vectors, appending when the key is the largest so far and
 * otherwise searching and, if needed, inserting in the middle. The setters put a text or formula
 * into the pool, fetch or make the cell, and then store the id or number together with the kind.
 * Adding a row or a sheet can move its neighbors, so references to them must be fetched again
 * afterwards.
 */
#include "core/xlsx/workbook.h"

#include <algorithm>

#include "core/xlsx/cell_ref.h"
#include "core/xlsx/sheet_names.h"

namespace tb::xlsx {
namespace {

// Position of key in a vector of (key, value) pairs kept ascending. Rows
// and their cells mostly run without gaps, so the key's place counted from
// the first one is tried before searching.
template <class Pairs>
auto lowerBound(Pairs& pairs, int key) {
  // This check keeps the difference from being negative before the cast. With keys 1, 2, 3, 4, key
  // 3 gives guess 2 and hits; with keys 1, 2, 5, key 5 gives guess 4, past the end, and the search
  // takes over.
  if (!pairs.empty() && key >= pairs.front().first) {
    const size_t guess = size_t(key - pairs.front().first);
    if (guess < pairs.size() && pairs[guess].first == key) return pairs.begin() + std::ptrdiff_t(guess);
  }
  return std::lower_bound(pairs.begin(), pairs.end(), key, [](const auto& p, int k) { return p.first < k; });
}

}  // namespace

Cell& Row::at(int col) {
  if (cells.empty() || cells.back().first < col) return cells.emplace_back(col, Cell{}).second;
  auto it = lowerBound(cells, col);
  if (it == cells.end() || it->first != col) it = cells.emplace(it, col, Cell{});
  return it->second;
}

const Cell* Row::find(int col) const {
  auto it = lowerBound(cells, col);
  return it == cells.end() || it->first != col ? nullptr : &it->second;
}

Row& Worksheet::row(int r) {
  if (rows.empty() || rows.back().first < r) {
    // Rows below one another mostly have as many cells: room for that many
    // at once, not a reallocation at each doubling.
    const size_t width = rows.empty() ? 0 : rows.back().second.cells.size();
    // The width had to be read before this line, because rows.back() is now the new row.
    Row& added = rows.emplace_back(r, Row{}).second;
    added.cells.reserve(width);
    return added;
  }
  if (rows.back().first == r) return rows.back().second;
  auto it = lowerBound(rows, r);
  if (it == rows.end() || it->first != r) it = rows.emplace(it, r, Row{});
  return it->second;
}

const Cell* Worksheet::find(int row, int col) const {
  auto r = lowerBound(rows, row);
  if (r == rows.end() || r->first != row) return nullptr;
  return r->second.find(col);
}

const Style& Worksheet::styleAt(int row, int col) const {
  const Cell* c = find(row, col);
  return styles->at(c ? c->styleId : StylePool::kPlain);
}

// The old number stays in the cell; kind alone tells that it no longer counts.
Cell& Worksheet::setText(int row, int col, std::string_view text) {
  const uint32_t id = texts->intern(text);
  Cell& c = cell(row, col);
  c.kind = Cell::Kind::text;
  c.text = id;
  c.formula = TextPool::kEmpty;
  return c;
}

Cell& Worksheet::setNumber(int row, int col, double value) {
  Cell& c = cell(row, col);
  c.kind = Cell::Kind::number;
  c.number = value;
  c.text = TextPool::kEmpty;
  c.formula = TextPool::kEmpty;
  return c;
}

Cell& Worksheet::setText(int row, int col, std::string_view text, uint32_t styleId) {
  Cell& c = setText(row, col, text);
  c.styleId = styleId;
  return c;
}

Cell& Worksheet::setNumber(int row, int col, double value, uint32_t styleId) {
  Cell& c = setNumber(row, col, value);
  c.styleId = styleId;
  return c;
}

Cell& Worksheet::setFormula(int row, int col, std::string_view formula, double cached) {
  const uint32_t id = texts->intern(formula);
  Cell& c = cell(row, col);
  c.kind = Cell::Kind::formula;
  c.formula = id;
  c.number = cached;
  c.cachedText = false;
  c.text = TextPool::kEmpty;
  return c;
}

// Only the range is noted, corners in the order given and cells untouched: (1, 1, 1, 3) becomes
// "A1:C1".
void Worksheet::merge(int row1, int col1, int row2, int col2) {
  merges.push_back(cellRef(row1, col1) + ":" + cellRef(row2, col2));
}

Worksheet& Workbook::addSheet(const std::string& name) {
  // Gathered before the new sheet exists, so its own empty name is not among those taken.
  std::vector<std::string> used;
  used.reserve(sheets.size());
  for (const auto& s : sheets) used.push_back(s.name);
  sheets.emplace_back();
  sheets.back().name = uniqueSheetName(name, used);
  // Replaces the pools the sheet was built with. An id means something only in the pool it came
  // from, so this must happen before any cell is set.
  sheets.back().styles = styles;
  sheets.back().texts = texts;
  return sheets.back();
}

}  // namespace tb::xlsx
