// The workbook being written: sheets, cells pointing into the workbook's
// style and text pools, merges, sizes, links, images and page setup. Turned
// into bytes by writer.h.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/xlsx/style.h"
#include "core/xlsx/style_pool.h"
#include "core/xlsx/text_pool.h"

namespace tb::xlsx {

// Small and without heap memory: texts live once in the sheet's text pool.
struct Cell {
  enum class Kind : uint8_t { empty, text, number, formula };
  Kind kind = Kind::empty;
  bool cachedText = false;
  uint32_t styleId = StylePool::kPlain;  // in the sheet's style pool
  uint32_t text = TextPool::kEmpty;      // in the sheet's text pool: the text, or a formula's cached text
  uint32_t formula = TextPool::kEmpty;   // in the sheet's text pool, without the leading "="
  double number = 0;                     // the number, or a formula's cached number
};

// Cells in column order; writers mostly append, so placing one is usually a
// push at the end. A Cell& stays valid only until the next cell of its row is placed.
struct Row {
  std::optional<double> height;
  std::vector<std::pair<int, Cell>> cells;  // by column, 1-based, ascending

  Cell& at(int col);
  const Cell* find(int col) const;
};

struct Image {
  std::vector<uint8_t> png;
  int col = 0;  // 0-based cell the picture is anchored to
  int row = 0;
  int64_t colOffsetEmu = 0;
  int64_t rowOffsetEmu = 0;
  int64_t widthEmu = 0;
  int64_t heightEmu = 0;
};

struct InternalLink {
  int row = 1;
  int col = 1;
  std::string location;  // 'Sheet name'!A1
};

struct PageSetup {
  int paperSize = 9;  // A4
  bool landscape = false;
  bool fitToPage = false;
  int fitToWidth = 1;
  int fitToHeight = 0;  // 0: as many pages as needed
  bool centerHorizontally = false;
  double marginLeft = 0.7, marginRight = 0.7, marginTop = 0.75, marginBottom = 0.75;
  double marginHeader = 0.3, marginFooter = 0.3;
};

struct Worksheet {
  std::string name;
  std::string tabColor;  // ARGB or ""
  std::vector<std::pair<int, Row>> rows;  // by row, 1-based, ascending
  std::shared_ptr<StylePool> styles = std::make_shared<StylePool>();  // the workbook's once added to one
  std::shared_ptr<TextPool> texts = std::make_shared<TextPool>();     // likewise
  std::map<int, double> columnWidths;
  std::optional<double> defaultRowHeight;
  std::vector<std::string> merges;  // "A1:C1"
  std::vector<InternalLink> links;
  std::vector<Image> images;
  int frozenRows = 0;
  int frozenCols = 0;
  bool showGridLines = true;
  PageSetup page;
  std::string oddHeader;
  std::string oddFooter;
  int printTitleFirstRow = 0;  // 0: no print titles
  int printTitleLastRow = 0;

  Row& row(int r);
  Cell& cell(int r, int col) { return row(r).at(col); }
  const Cell* find(int row, int col) const;
  // User text always lands as text, never as a formula. Without a style id
  // the cell keeps the style it had.
  Cell& setText(int row, int col, std::string_view text);
  Cell& setNumber(int row, int col, double value);
  Cell& setText(int row, int col, std::string_view text, uint32_t styleId);
  Cell& setNumber(int row, int col, double value, uint32_t styleId);
  // Formula written with the value it evaluates to, so readers that do not
  // calculate still see the figure.
  Cell& setFormula(int row, int col, std::string_view formula, double cached);
  // A cell's text (or cached text) and formula.
  std::string_view textOf(const Cell& cell) const { return texts->at(cell.text); }
  std::string_view formulaOf(const Cell& cell) const { return texts->at(cell.formula); }
  void merge(int row1, int col1, int row2, int col2);
  void setRowHeight(int r, double height) { row(r).height = height; }
  void setColumnWidth(int col, double width) { columnWidths[col] = width; }
  int lastRow() const { return rows.empty() ? 0 : rows.back().first; }

  // Styles: ids come from the sheet's pool (shared by the workbook's sheets).
  uint32_t styleId(const Style& style) { return styles->intern(style); }
  const Style& styleOf(const Cell& cell) const { return styles->at(cell.styleId); }
  // The style of the cell at (row, col); the plain style when there is none.
  const Style& styleAt(int row, int col) const;
  // Changes one cell's style (made if missing); for cells styled one by one.
  template <class Edit>
  Cell& restyle(int r, int col, Edit&& edit) {
    Cell& c = cell(r, col);
    Style s = styles->at(c.styleId);
    edit(s);
    c.styleId = styles->intern(s);
    return c;
  }
  // A cell already in hand (keep no other Cell& of its row across the call).
  template <class Edit>
  Cell& restyle(Cell& c, Edit&& edit) {
    Style s = styles->at(c.styleId);
    edit(s);
    c.styleId = styles->intern(s);
    return c;
  }
  // The same for an edit applied to many cells, remembered by (op, arg) (see StylePool::derive).
  template <class Edit>
  Cell& restyle(int r, int col, uint32_t op, uint32_t arg, Edit&& edit) {
    Cell& c = cell(r, col);
    c.styleId = styles->derive(c.styleId, op, arg, edit);
    return c;
  }
};

struct Workbook {
  std::string creator;
  Font defaultFont;  // name and size used wherever a cell sets none
  std::vector<Worksheet> sheets;
  std::shared_ptr<StylePool> styles = std::make_shared<StylePool>();
  std::shared_ptr<TextPool> texts = std::make_shared<TextPool>();

  // Adds a sheet (sharing the workbook's style and text pools) under a valid name that no other sheet has (see sheet_names.h).
  Worksheet& addSheet(const std::string& name);
};

}  // namespace tb::xlsx
