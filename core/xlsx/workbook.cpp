#include "core/xlsx/workbook.h"

#include "core/xlsx/cell_ref.h"
#include "core/xlsx/sheet_names.h"

namespace tb::xlsx {

const Cell* Worksheet::find(int row, int col) const {
  auto r = rows.find(row);
  if (r == rows.end()) return nullptr;
  auto c = r->second.cells.find(col);
  return c == r->second.cells.end() ? nullptr : &c->second;
}

Cell& Worksheet::setText(int row, int col, std::string text) {
  Cell& c = cell(row, col);
  c.kind = Cell::Kind::text;
  c.text = std::move(text);
  c.formula.clear();
  return c;
}

Cell& Worksheet::setNumber(int row, int col, double value) {
  Cell& c = cell(row, col);
  c.kind = Cell::Kind::number;
  c.number = value;
  c.text.clear();
  c.formula.clear();
  return c;
}

Cell& Worksheet::setFormula(int row, int col, std::string formula, double cached) {
  Cell& c = cell(row, col);
  c.kind = Cell::Kind::formula;
  c.formula = std::move(formula);
  c.number = cached;
  c.cachedText = false;
  c.text.clear();
  return c;
}

void Worksheet::merge(int row1, int col1, int row2, int col2) {
  merges.push_back(cellRef(row1, col1) + ":" + cellRef(row2, col2));
}

Worksheet& Workbook::addSheet(const std::string& name) {
  std::vector<std::string> used;
  used.reserve(sheets.size());
  for (const auto& s : sheets) used.push_back(s.name);
  sheets.emplace_back();
  sheets.back().name = uniqueSheetName(name, used);
  return sheets.back();
}

}  // namespace tb::xlsx
