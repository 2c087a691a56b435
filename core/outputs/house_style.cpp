/*
 * Builds the shared look of the workbooks by deriving new styles from the ones cells already have.
 * Edits repeated over many cells go through the style pool under an edit id and a parameter, while
 * one-off cells such as titles are restyled directly. Because each edit starts from the current
 * style, order matters: values and number formats first, then row styles, then outlines, and
 * finishSheet last to fill whatever is still unset. The block helpers write whole rows, and some
 * return a row number from which the caller continues.
 */
#include "core/outputs/house_style.h"

#include <algorithm>
#include <cmath>

#include "core/text/unicode.h"
#include "core/text/utf8.h"
#include "core/xlsx/png_info.h"
#include "core/xlsx/sheet_names.h"

namespace tb::outputs {
namespace {

constexpr int kEmuPerPixel = 9525;
constexpr double kDefaultColumnWidth = 9;
constexpr int kSignatureHeightPx = 42;
constexpr int kSignatureMaxWidthPx = 110;
constexpr int kSignatureMinHeightPx = 8;
// Measured from the right edge of the last column to the middle of the picture, not to its edge.
constexpr int kSignatureRightInsetPx = 132;
constexpr int kSignatureBoxPx = 48;
constexpr double kSignatureRowHeight = 36;
// A row height in points divided by this gives pixels: 36 / 0.75 = 48, the same as
// kSignatureBoxPx.
constexpr double kPointsPerPixel = 0.75;

xlsx::BorderEdge thin() { return {"thin", color::kLine}; }

// Edits applied to many cells, remembered per style by the pool (StylePool::derive).
enum Edit : uint32_t { kThinGrid = 1, kHeaderRow, kTotalRow, kOutlineTop, kOutlineBottom, kOutlineLeft,
                       kOutlineRight, kMoney, kFinish };

// Fills only edges without a style, so a heavier outline or a double total line drawn earlier
// survives a later grid.
void setMissingBorders(xlsx::Style& st, const xlsx::BorderEdge& e) {
  if (st.border.left.style.empty()) st.border.left = e;
  if (st.border.right.style.empty()) st.border.right = e;
  if (st.border.top.style.empty()) st.border.top = e;
  if (st.border.bottom.style.empty()) st.border.bottom = e;
}

// A range that runs past the end of the text counts as not digits, so callers need no length check
// for memory safety.
bool isDigits(const std::string& s, size_t from, size_t n) {
  for (size_t i = from; i < from + n; ++i)
    if (i >= s.size() || s[i] < '0' || s[i] > '9') return false;
  return true;
}

}  // namespace

xlsx::Workbook newWorkbook(const std::string& fontName) {
  xlsx::Workbook book;
  book.creator = kCreator;
  book.defaultFont.name = fontName;
  book.defaultFont.size = kBodyFontSize;
  return book;
}

uint32_t alignedStyle(Worksheet& s, const char* horizontal) {
  xlsx::Style st;
  st.alignment.horizontal = horizontal;
  return s.styleId(st);
}

xlsx::Cell& textCell(Worksheet& s, int row, int col, const std::string& text) { return s.setText(row, col, text); }

// The format's text id is part of the pool key. Without it, two formats applied to the same base
// style would share whichever result was derived first. An alignment already set on the cell is
// kept; only an empty one becomes right.
uint32_t moneyStyle(Worksheet& s, uint32_t from, const char* fmt) {
  return s.styles->derive(from, kMoney, s.styles->textId(fmt), [fmt](xlsx::Style& st) {
    st.numFmt = fmt;
    if (st.alignment.horizontal.empty()) st.alignment.horizontal = "right";
  });
}

// The parameter is 0 because this edit depends on nothing but the base style.
uint32_t gridStyle(Worksheet& s, uint32_t from) {
  return s.styles->derive(from, kThinGrid, 0, [](xlsx::Style& st) { setMissingBorders(st, thin()); });
}

xlsx::Cell& moneyCell(Worksheet& s, int row, int col, double value, const char* fmt) {
  xlsx::Cell& c = s.setNumber(row, col, value);
  // setNumber comes first, so the money style is derived from the style the cell has after its
  // value is set.
  c.styleId = moneyStyle(s, c.styleId, fmt);
  return c;
}

void thinGrid(Worksheet& s, int row1, int col1, int row2, int col2) {
  for (int r = row1; r <= row2; ++r)
    for (int c = col1; c <= col2; ++c) {
      xlsx::Cell& cell = s.cell(r, c);
      cell.styleId = gridStyle(s, cell.styleId);
    }
}

void styleHeaderRow(Worksheet& s, int row, int firstCol, int lastCol, double height) {
  s.setRowHeight(row, height);
  for (int c = firstCol; c <= lastCol; ++c) {
    // The lambda replaces all four borders and the fill, unlike the grid, which only fills gaps.
    // It may use nothing that varies between calls, since its result is remembered under
    // kHeaderRow with parameter 0.
    s.restyle(row, c, kHeaderRow, 0, [](xlsx::Style& st) {
      st.font.bold = true;
      st.alignment.horizontal = "center";
      st.alignment.vertical = "center";
      st.alignment.wrap = true;
      st.fill = color::kHeader;
      st.border = {thin(), thin(), thin(), thin()};
    });
  }
}

void styleDataRow(Worksheet& s, int row, int firstCol, int lastCol) { thinGrid(s, row, firstCol, row, lastCol); }

// Overwrites all four edges, so an outline around the table has to be drawn after this call or its
// sides and bottom at this row are lost.
void styleTotalRow(Worksheet& s, int row, int firstCol, int lastCol) {
  s.setRowHeight(row, 22);
  for (int c = firstCol; c <= lastCol; ++c) {
    s.restyle(row, c, kTotalRow, 0, [](xlsx::Style& st) {
      st.font.bold = true;
      st.fill = color::kHeader;
      st.border.left = thin();
      st.border.right = thin();
      st.border.bottom = thin();
      st.border.top = {"double", color::kOutline};
    });
  }
}

// Each side is a separate edit that sets one edge, so a corner cell receives two edits and a
// single-cell range four, while the other edges stay as they were. The border style varies by call
// and is therefore the pool parameter; the colour is fixed and needs no key.
void outline(Worksheet& s, int row1, int col1, int row2, int col2, const char* style) {
  xlsx::BorderEdge e{style, color::kOutline};
  const uint32_t styleText = s.styles->textId(style);
  for (int c = col1; c <= col2; ++c) {
    s.restyle(row1, c, kOutlineTop, styleText, [&](xlsx::Style& st) { st.border.top = e; });
    s.restyle(row2, c, kOutlineBottom, styleText, [&](xlsx::Style& st) { st.border.bottom = e; });
  }
  for (int r = row1; r <= row2; ++r) {
    s.restyle(r, col1, kOutlineLeft, styleText, [&](xlsx::Style& st) { st.border.left = e; });
    s.restyle(r, col2, kOutlineRight, styleText, [&](xlsx::Style& st) { st.border.right = e; });
  }
}

std::string spacedTitle(const std::string& title) {
  std::string out;
  size_t pos = 0;
  while (pos < title.size()) {
    char32_t c = text::nextCodePoint(title, pos);
    if (text::isJsSpace(c)) continue;
    // The space goes before each character except the first, so the result has none at the end.
    if (!out.empty()) out.push_back(' ');
    text::appendUtf8(out, c);
  }
  return out;
}

// Uses rows 1 to 3 even when sub is empty, in which case row 3 stays as a blank line of normal
// height; tables must start below. cols should be the full table width, since the title is centred
// over the merged columns.
void titleBlock(Worksheet& s, int cols, const std::string& tag, const std::string& title, const std::string& sub) {
  auto& a = s.setText(1, 1, "■ " + tag);
  s.restyle(a, [&](xlsx::Style& st) {
    st.font.size = 9;
    st.alignment.horizontal = "left";
    st.alignment.vertical = "center";
  });
  s.setRowHeight(1, 16);
  auto& b = s.setText(2, 1, spacedTitle(title));
  s.restyle(b, [&](xlsx::Style& st) {
    st.font.size = 20;
    st.font.bold = true;
    st.alignment.horizontal = "center";
    st.alignment.vertical = "center";
  });
  s.setRowHeight(2, 36);
  auto& c = s.setText(3, 1, sub.empty() ? "" : "( " + sub + " )");
  s.restyle(c, [&](xlsx::Style& st) {
    st.font.size = 10;
    st.alignment.horizontal = "center";
    st.alignment.vertical = "center";
  });
  s.setRowHeight(3, 18);
  // A merge needs at least two cells, so a one-column sheet skips it.
  if (cols > 1)
    for (int r = 1; r <= 3; ++r) s.merge(r, 1, r, cols);
}

void sectionHeading(Worksheet& s, int row, int cols, const std::string& text) {
  auto& c = s.setText(row, 1, text);
  s.restyle(c, [&](xlsx::Style& st) {
    st.font.size = 11;
    st.font.bold = true;
    st.alignment.horizontal = "left";
    st.alignment.vertical = "bottom";
  });
  s.setRowHeight(row, 21);
  if (cols > 1) s.merge(row, 1, row, cols);
}

int notesBlock(Worksheet& s, int row, int cols, const std::vector<std::string>& notes, int charsPerLine) {
  int first = row;
  for (const auto& note : notes) {
    // A note that already starts with the mark is not given a second one.
    std::string t = note.rfind("※", 0) == 0 ? note : "※ " + note;
    auto& c = s.setText(row, 1, t);
    s.restyle(c, [&](xlsx::Style& st) {
      st.font.size = 9;
      st.alignment.wrap = true;
      st.alignment.indent = 1;
      st.alignment.horizontal = "left";
      st.alignment.vertical = "center";
    });
    // The height is estimated from the text because spreadsheets do not fit row heights to merged
    // cells. 100 code points at 70 per line make 2 lines, so the row is 2 * 13 + 5 = 31 points
    // high. max(1, ...) prevents a division by zero.
    double lines = std::ceil(double(text::codePointCount(t)) / double(std::max(1, charsPerLine)));
    s.setRowHeight(row, std::max(16.0, lines * 13 + 5));
    if (cols > 1) s.merge(row, 1, row, cols);
    ++row;
  }
  // With no notes nothing is outlined and the given row comes back unchanged; otherwise the range
  // would end above its start.
  if (row > first) outline(s, first, 1, row - 1, cols, "thin");
  return row;
}

std::string koreanLongDate(const std::string& iso) {
  if (iso.size() != 10 || !isDigits(iso, 0, 4) || iso[4] != '-' || !isDigits(iso, 5, 2) || iso[7] != '-' ||
      !isDigits(iso, 8, 2))
    return "";
  // stoi drops the leading zero, so "2025-03-05" becomes "2025년 3월 5일". The digit checks above
  // ensure that it cannot throw.
  return iso.substr(0, 4) + "년 " + std::to_string(std::stoi(iso.substr(5, 2))) + "월 " +
         std::to_string(std::stoi(iso.substr(8, 2))) + "일";
}

// The statement takes the given row, the date the next, and the signers one row each from there,
// so the result is row + 2. That row is returned even when signers is empty. A madeOn that is not
// in ISO form leaves the date cell blank but keeps its row.
int statementBlock(Worksheet& s, int row, int cols, const std::string& statement, const std::string& madeOn,
                   const std::vector<Signer>& signers) {
  s.restyle(s.setText(row, 1, statement), [](xlsx::Style& st) {
    st.font.size = 11;
    st.alignment.horizontal = "center";
    st.alignment.vertical = "center";
  });
  s.setRowHeight(row, 24);
  if (cols > 1) s.merge(row, 1, row, cols);
  ++row;
  auto& d = s.setText(row, 1, koreanLongDate(madeOn));
  s.restyle(d, [&](xlsx::Style& st) {
    st.alignment.horizontal = "right";
    st.alignment.vertical = "center";
  });
  s.setRowHeight(row, 22);
  if (cols > 1) s.merge(row, 1, row, cols);
  ++row;
  int firstSigner = row;
  for (const auto& g : signers) {
    auto& c = s.setText(row, 1, g.role + " :  " + (g.name.empty() ? "______________" : g.name) + "   (서명 또는 인)");
    s.restyle(c, [&](xlsx::Style& st) {
      st.alignment.horizontal = "right";
      st.alignment.vertical = "center";
    });
    s.setRowHeight(row, 24);
    if (cols > 1) s.merge(row, 1, row, cols);
    ++row;
  }
  return firstSigner;
}

double columnPixels(const Worksheet& s, int col) {
  auto it = s.columnWidths.find(col);
  double w = it == s.columnWidths.end() ? kDefaultColumnWidth : it->second;
  // A column of the default width 9 comes out as 9 * 7 + 5 = 68 pixels.
  return w * 7 + 5;
}

// Set the column widths before calling this, because the position is computed from them once and
// does not follow later changes. It also replaces the row height, so it belongs after
// statementBlock, which sets signer rows to 24.
void placeSignature(Worksheet& s, int row, int cols, std::span<const uint8_t> png) {
  auto size = xlsx::pngSize(png);
  if (!size) return;
  double height = kSignatureHeightPx;
  double width = std::round(height * size->width / size->height);
  // Scaled to the height first, then to the width if still too wide: 300 x 100 gives 126 x 42,
  // which becomes 110 x 37. For very flat pictures the minimum height wins over the proportions.
  if (width > kSignatureMaxWidthPx) {
    width = kSignatureMaxWidthPx;
    height = std::max<double>(kSignatureMinHeightPx, std::round(width * size->height / size->width));
  }
  double total = 0;
  for (int c = 1; c <= cols; ++c) total += columnPixels(s, c);
  // Seven columns of 68 pixels make 476; a picture 110 wide starts at 476 - 132 - 55 = 289. On a
  // narrow sheet the start is held at 0.
  double left = std::max(0.0, total - kSignatureRightInsetPx - width / 2);
  int col = 1;
  // Turns the distance from the sheet's left edge into a column and an offset within it: 289
  // passes four columns of 68 and leaves 17 pixels in column 5. The last column is never passed.
  while (col < cols && left >= columnPixels(s, col)) {
    left -= columnPixels(s, col);
    ++col;
  }
  s.setRowHeight(row, kSignatureRowHeight);
  xlsx::Image img;
  img.png.assign(png.begin(), png.end());
  // Image anchors count from 0, while rows and columns elsewhere here count from 1.
  img.col = col - 1;
  img.row = row - 1;
  img.colOffsetEmu = int64_t(std::round(left)) * kEmuPerPixel;
  double rowPx = kSignatureRowHeight / kPointsPerPixel;
  // Centres the picture vertically: 42 pixels in a 48-pixel row leave 3 above. max keeps the
  // offset from going negative.
  img.rowOffsetEmu = int64_t(std::round(std::max(0.0, (std::min<double>(rowPx, kSignatureBoxPx) - height) / 2))) *
                     kEmuPerPixel;
  img.widthEmu = int64_t(width) * kEmuPerPixel;
  img.heightEmu = int64_t(height) * kEmuPerPixel;
  s.images.push_back(std::move(img));
}

void housePage(Worksheet& s, const PageOptions& p) {
  s.page.paperSize = 9;
  s.page.landscape = p.landscape;
  s.page.fitToPage = true;
  s.page.fitToWidth = 1;
  // 0 leaves the height free, so a long table runs over as many pages as it needs while its width
  // still fits one.
  s.page.fitToHeight = p.oneHigh ? 1 : 0;
  s.page.centerHorizontally = true;
  s.page.marginLeft = s.page.marginRight = 0.5;
  s.page.marginTop = s.page.marginBottom = 0.6;
  s.page.marginHeader = s.page.marginFooter = 0.3;
  s.showGridLines = false;
  s.oddFooter = kFooter;
  if (p.printTitleRow > 0) s.printTitleFirstRow = s.printTitleLastRow = p.printTitleRow;
}

// Call this once all cells are written, since cells added later miss the defaults. It fills only
// unset values, so sizes, colours and indents chosen earlier stay. The font's text id is in the
// pool key because sheets sharing a pool may be finished with different fonts.
void finishSheet(Worksheet& s, const std::string& fontName) {
  xlsx::StylePool& pool = *s.styles;
  const uint32_t font = pool.textId(fontName);
  auto finish = [&](xlsx::Style& st) {
    xlsx::Font& f = st.font;
    if (!f.size) f.size = kBodyFontSize;
    if (!f.color) f.color = color::kInk;
    if (!f.name) f.name = fontName;
    xlsx::Alignment& a = st.alignment;
    if ((a.horizontal == "left" || a.horizontal == "right") && a.indent == 0) a.indent = 1;
  };
  for (auto& [r, row] : s.rows)
    for (auto& [c, cell] : row.cells) cell.styleId = pool.derive(cell.styleId, kFinish, font, finish);
}

std::string fontForUserAgent(const std::string& userAgent) {
  return userAgent.find("Windows") != std::string::npos ? kFontWindows : kFontOther;
}

// Reaches only the sheets that exist at the time of the call, so it belongs after the last one is
// added.
void applyWatermark(xlsx::Workbook& book, const std::string& text) {
  if (text.empty()) return;
  std::string doubled;
  for (char c : text) {
    doubled += c;
    // In header text "&" starts a formatting code and "&&" prints one, so "A&B" has to be stored
    // as "A&&B".
    if (c == '&') doubled += '&';
  }
  // The colour code stands between the size and the label. Directly after &18, a label starting
  // with digits would be read as part of the size.
  for (auto& s : book.sheets) s.oddHeader = "&C&\"-,Bold\"&18&K9CA3AF" + doubled;
}

// Only picks a free name and does not reserve it; the caller must add the result to used before
// asking for the next.
std::string groupSheetName(const std::string& name, const xlsx::UsedSheetNames& used) {
  return xlsx::uniqueSheetName(name, used, kGroupSheetNameChars, "미지정");
}

}  // namespace tb::outputs
