// The workbook being written: sheets, cells with their own style records,
// merges, sizes, links, images and page setup. Turned into bytes by writer.h.
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tb::xlsx {

// Font properties left unset fall back to the workbook's default font.
struct Font {
  std::optional<std::string> name;
  std::optional<double> size;
  std::optional<bool> bold;
  std::optional<bool> italic;
  std::optional<bool> underline;
  std::optional<std::string> color;  // ARGB
  bool operator==(const Font&) const = default;
};

struct BorderEdge {
  std::string style;  // "", "thin", "medium", "double", ...
  std::string color;  // ARGB
  bool operator==(const BorderEdge&) const = default;
};

struct Border {
  BorderEdge left, right, top, bottom;
  bool operator==(const Border&) const = default;
};

struct Alignment {
  std::string horizontal;  // "", "left", "center", "right"
  std::string vertical;    // "", "top", "center", "bottom"
  bool wrap = false;
  int indent = 0;
  bool operator==(const Alignment&) const = default;
};

struct Style {
  Font font;
  std::string fill;    // ARGB of a solid fill, "" for none
  Border border;
  Alignment alignment;
  std::string numFmt;  // "" for General
  bool operator==(const Style&) const = default;
};

struct Cell {
  enum class Kind : uint8_t { empty, text, number, formula };
  Kind kind = Kind::empty;
  std::string text;     // the text, or a formula's cached text
  double number = 0;    // the number, or a formula's cached number
  std::string formula;  // without the leading "="
  bool cachedText = false;
  Style style;
};

struct Row {
  std::optional<double> height;
  std::map<int, Cell> cells;  // by column, 1-based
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
  std::map<int, Row> rows;  // by row, 1-based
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

  Cell& cell(int row, int col) { return rows[row].cells[col]; }
  const Cell* find(int row, int col) const;
  // User text always lands as text, never as a formula.
  Cell& setText(int row, int col, std::string text);
  Cell& setNumber(int row, int col, double value);
  // Formula written with the value it evaluates to, so readers that do not
  // calculate still see the figure.
  Cell& setFormula(int row, int col, std::string formula, double cached);
  void merge(int row1, int col1, int row2, int col2);
  void setRowHeight(int row, double height) { rows[row].height = height; }
  void setColumnWidth(int col, double width) { columnWidths[col] = width; }
  int lastRow() const { return rows.empty() ? 0 : rows.rbegin()->first; }
};

struct Workbook {
  std::string creator;
  Font defaultFont;  // name and size used wherever a cell sets none
  std::vector<Worksheet> sheets;

  // Adds a sheet under a valid name that no other sheet has (see sheet_names.h).
  Worksheet& addSheet(const std::string& name);
};

}  // namespace tb::xlsx
