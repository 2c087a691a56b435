/*
 * Writes the XML of one worksheet and of the drawing that places its images. The worksheet is
 * built in a single string: settings first, then rows and cells through a fast appender, then
 * merges, links and page setup, in the element order the spreadsheet schema demands. Writing cells
 * also looks up indexes in the style and string tables shared by the workbook, so the string table
 * must be written out after the sheets that use it. The appender and direct string appends take
 * turns on the same buffer, and each handover needs done() or sync().
 */
#include "core/xlsx/sheet_xml.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>
#include <string_view>

#include "core/base/append_int.h"
#include "core/base/jsnumber.h"
#include "core/xlsx/cell_ref.h"
#include "core/xlsx/xml_text.h"

namespace tb::xlsx {
namespace {

// Below this limit a double holds every whole number exactly and the cast to int64_t is in range.
constexpr double kExactIntegerLimit = 9007199254740992.0;  // 2^53
// Most a row's tag or a cell other than a formula can take: the tags, a
// reference, a style index and a number in JavaScript's digits.
constexpr size_t kCellRoom = 128;
// Growing by at least 64 KiB keeps resizes rare while cells are written.
constexpr size_t kRoomStep = size_t(1) << 16;

// Appends through a pointer into room made in large steps; the cells of a
// sheet are many and small, and each string append checks its capacity.
class CellAppender {
 public:
  // Starts with no room, so room() must come before the first put.
  explicit CellAppender(std::string& out) : out_(out) { sync(); }
  // A copy would hold a second cursor into the same string, and either could overwrite the other's
  // output or keep pointers that a resize made stale.
  CellAppender(const CellAppender&) = delete;
  CellAppender& operator=(const CellAppender&) = delete;

  // Makes room for n more bytes.
  void room(size_t n) {
    if (size_t(end_ - p_) >= n) return;
    // The resize may move the buffer, so the position is kept as an offset and both pointers are
    // rebuilt from it.
    const size_t used = size_t(p_ - out_.data());
    out_.resize(used + std::max(n, kRoomStep));
    p_ = out_.data() + used;
    end_ = out_.data() + out_.size();
  }
  // The put functions do not grow the buffer; the caller must have reserved enough with room().
  void put(char c) { *p_++ = c; }
  void put(std::string_view s) {
    std::memcpy(p_, s.data(), s.size());
    p_ += s.size();
  }
  void putInt(int64_t v) { p_ = std::to_chars(p_, end_, v).ptr; }
  void putNumber(double x) {
    if (std::isfinite(x) && x == std::floor(x) && std::fabs(x) < kExactIntegerLimit) {
      putInt(int64_t(x));
    } else {
      put(numberText(x));
    }
  }
  // The string with what was put so far (call before using it again directly).
  std::string& done() {
    // Cuts off the reserved but unwritten tail. This leaves end_ stale, so sync() must follow
    // before any further room() or put.
    out_.resize(size_t(p_ - out_.data()));
    return out_;
  }
  // Continues after appends made to the string directly.
  void sync() { p_ = end_ = out_.data() + out_.size(); }

 private:
  std::string& out_;
  char* p_ = nullptr;
  char* end_ = nullptr;
};

// numberText without a temporary for the whole numbers most cells hold.
void appendNumber(std::string& out, double x) {
  if (std::isfinite(x) && x == std::floor(x) && std::fabs(x) < kExactIntegerLimit) {
    appendInt(out, int64_t(x));
  } else {
    out += numberText(x);
  }
}

// The smallest range that covers the cells, read from the first and last column of each row. Cells
// in B2 and D5 give "B2:D5", and a lone B2 gives "B2". Rows that have only a height do not count.
std::string dimension(const Worksheet& s) {
  int minRow = INT_MAX, maxRow = 0, minCol = INT_MAX, maxCol = 0;
  for (const auto& [r, row] : s.rows) {
    if (row.cells.empty()) continue;
    minRow = std::min(minRow, r);
    maxRow = std::max(maxRow, r);
    minCol = std::min(minCol, row.cells.begin()->first);
    maxCol = std::max(maxCol, row.cells.rbegin()->first);
  }
  // Rows count from 1, so 0 means no cell was found.
  if (maxRow == 0) return "A1";
  std::string a = cellRef(minRow, minCol), b = cellRef(maxRow, maxCol);
  return a == b ? a : a + ":" + b;
}

}  // namespace

// XML cell values cannot carry NaN or infinity, so these become 0. Negative zero goes through the
// integer path and also gives "0".
std::string numberText(double x) {
  if (!std::isfinite(x)) return "0";
  if (x == std::floor(x) && std::fabs(x) < kExactIntegerLimit) return std::to_string(int64_t(x));
  return jsNumberString(x);
}

// One frozen row and no column gives ySplit 1, top left cell A2 and pane bottomLeft; one row and
// two columns give C2 and bottomRight. With nothing frozen the result is empty, which the caller
// uses to close the view tag at once.
std::string paneXml(int rows, int cols) {
  if (rows <= 0 && cols <= 0) return "";
  std::string out = "<pane";
  if (cols > 0) out += " xSplit=\"" + std::to_string(cols) + "\"";
  if (rows > 0) out += " ySplit=\"" + std::to_string(rows) + "\"";
  out += " topLeftCell=\"" + cellRef(rows + 1, cols + 1) + "\"";
  const char* pane = rows > 0 && cols > 0 ? "bottomRight" : rows > 0 ? "bottomLeft" : "topRight";
  out += " activePane=\"" + std::string(pane) + "\" state=\"frozen\"/>";
  out += "<selection pane=\"" + std::string(pane) + "\"/>";
  return out;
}

std::string worksheetXml(const Worksheet& s, bool selected, StyleTable& styles, SharedStrings& strings,
                         const std::string& drawingRelId) {
  std::string out;
  // A rough guess that only saves regrowth; the string grows past it if needed.
  out.reserve(256 + s.rows.size() * 200);
  out +=
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
      "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
      "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">";
  if (!s.tabColor.empty() || s.page.fitToPage) {
    out += "<sheetPr>";
    if (!s.tabColor.empty()) out += "<tabColor rgb=\"" + s.tabColor + "\"/>";
    if (s.page.fitToPage) out += "<pageSetUpPr fitToPage=\"1\"/>";
    out += "</sheetPr>";
  }
  out += "<dimension ref=\"" + dimension(s) + "\"/>";
  out += "<sheetViews><sheetView";
  if (!s.showGridLines) out += " showGridLines=\"0\"";
  if (selected) out += " tabSelected=\"1\"";
  out += " workbookViewId=\"0\"";
  std::string pane = paneXml(s.frozenRows, s.frozenCols);
  out += pane.empty() ? "/>" : ">" + pane + "</sheetView>";
  out += "</sheetViews>";
  out += "<sheetFormatPr";
  if (s.defaultRowHeight) {
    out += " defaultRowHeight=\"" + numberText(*s.defaultRowHeight) + "\" customHeight=\"1\"/>";
  } else {
    out += " defaultRowHeight=\"15\"/>";
  }
  if (!s.columnWidths.empty()) {
    out += "<cols>";
    for (const auto& [col, width] : s.columnWidths) {
      std::string c = std::to_string(col);
      out += "<col min=\"" + c + "\" max=\"" + c + "\" width=\"" + numberText(width) + "\" customWidth=\"1\"/>";
    }
    out += "</cols>";
  }
  out += "<sheetData>";
  const StylePool& pool = *s.styles;
  const TextPool& texts = *s.texts;
  // Column letters by column number, built on first use and kept for all rows; an empty entry
  // means not built yet.
  std::vector<std::string> columns;
  // From here to done() the string may end in unwritten bytes, so nothing may append to out
  // directly except between done() and sync().
  CellAppender put(out);
  for (const auto& [r, row] : s.rows) {
    // An empty row still matters when it has its own height; otherwise it is left out.
    if (row.cells.empty() && !row.height) continue;
    // The row's digits are made once and reused in every cell reference of the row; 16 bytes hold
    // any 32-bit int.
    char rowNum[16];
    const std::string_view rowText(rowNum, size_t(std::to_chars(rowNum, rowNum + sizeof rowNum, r).ptr - rowNum));
    put.room(kCellRoom);
    put.put("<row r=\"");
    put.put(rowText);
    put.put('"');
    if (row.height) {
      put.put(" ht=\"");
      put.putNumber(*row.height);
      put.put("\" customHeight=\"1\"");
    }
    if (row.cells.empty()) {
      put.put("/>");
      continue;
    }
    put.put('>');
    for (const auto& [col, cell] : row.cells) {
      if (size_t(col) >= columns.size()) columns.resize(size_t(col) + 1);
      std::string& name = columns[size_t(col)];
      if (name.empty()) name = columnName(col);
      put.room(kCellRoom);
      put.put("<c r=\"");
      put.put(name);
      put.put(rowText);
      put.put('"');
      // Index 0 is the format a cell has when the attribute is absent, so it is omitted.
      if (const int xf = styles.indexOf(pool, cell.styleId)) {
        put.put(" s=\"");
        put.putInt(xf);
        put.put('"');
      }
      switch (cell.kind) {
        case Cell::Kind::empty:
          put.put("/>");
          break;
        case Cell::Kind::text:
          // The value is an index into the shared string table, not the text itself.
          put.put(" t=\"s\"><v>");
          put.putInt(strings.indexOfPooled(texts, cell.text));
          put.put("</v></c>");
          break;
        case Cell::Kind::number:
          put.put("><v>");
          put.putNumber(cell.number);
          put.put("</v></c>");
          break;
        case Cell::Kind::formula: {
          // A formula and its cached text have no length limit that kCellRoom could cover, so they
          // are appended to the string itself.
          std::string& text = put.done();
          // The type must match the cached result: "str" marks a text, while no type means a
          // number.
          if (cell.cachedText) text += " t=\"str\"";
          text += "><f>";
          appendEscaped(text, xmlSafe(texts.at(cell.formula)));
          text += "</f><v>";
          if (cell.cachedText) {
            text += cellText(texts.at(cell.text));
          } else {
            // Must not go through the appender, whose pointers are out of date until sync().
            appendNumber(text, cell.number);
          }
          text += "</v></c>";
          put.sync();
          break;
        }
      }
    }
    // A formula as the last cell leaves no room after sync(), so the closing tag reserves its own.
    put.room(kCellRoom);
    put.put("</row>");
  }
  // Without this the unwritten bytes after the last row would end up inside the XML.
  put.done();
  out += "</sheetData>";
  // The schema does not allow an empty mergeCells element, so it is written only when there are
  // merges.
  if (!s.merges.empty()) {
    out += "<mergeCells count=\"" + std::to_string(s.merges.size()) + "\">";
    for (const auto& m : s.merges) out += "<mergeCell ref=\"" + m + "\"/>";
    out += "</mergeCells>";
  }
  if (!s.links.empty()) {
    out += "<hyperlinks>";
    for (const auto& l : s.links) {
      out += "<hyperlink ref=\"" + cellRef(l.row, l.col) + "\" location=\"";
      appendEscaped(out, xmlSafe(l.location));
      out += "\" display=\"";
      // The display text repeats the cell's own text and stays empty when the cell is missing or
      // is not a text cell.
      const Cell* c = s.find(l.row, l.col);
      if (c && c->kind == Cell::Kind::text) appendEscaped(out, xmlSafe(s.textOf(*c)));
      out += "\"/>";
    }
    out += "</hyperlinks>";
  }
  if (s.page.centerHorizontally) out += "<printOptions horizontalCentered=\"1\"/>";
  const PageSetup& p = s.page;
  out += "<pageMargins left=\"" + numberText(p.marginLeft) + "\" right=\"" + numberText(p.marginRight) +
         "\" top=\"" + numberText(p.marginTop) + "\" bottom=\"" + numberText(p.marginBottom) + "\" header=\"" +
         numberText(p.marginHeader) + "\" footer=\"" + numberText(p.marginFooter) + "\"/>";
  out += "<pageSetup paperSize=\"" + std::to_string(p.paperSize) + "\"";
  // These counts take effect only with the fitToPage flag written in sheetPr above, so both depend
  // on the same setting.
  if (p.fitToPage) {
    out += " fitToWidth=\"" + std::to_string(p.fitToWidth) + "\" fitToHeight=\"" + std::to_string(p.fitToHeight) + "\"";
  }
  out += std::string(" orientation=\"") + (p.landscape ? "landscape" : "portrait") + "\"/>";
  if (!s.oddHeader.empty() || !s.oddFooter.empty()) {
    out += "<headerFooter>";
    if (!s.oddHeader.empty()) {
      out += "<oddHeader>";
      appendEscaped(out, xmlSafe(s.oddHeader));
      out += "</oddHeader>";
    }
    if (!s.oddFooter.empty()) {
      out += "<oddFooter>";
      appendEscaped(out, xmlSafe(s.oddFooter));
      out += "</oddFooter>";
    }
    out += "</headerFooter>";
  }
  // The id must name the drawing's entry in this sheet's relationships; an empty id means no
  // drawing.
  if (!drawingRelId.empty()) out += "<drawing r:id=\"" + drawingRelId + "\"/>";
  out += "</worksheet>";
  return out;
}

// Each image is pinned by its top left corner to a cell and keeps its own size in EMU, 914400 to
// the inch. The anchor's col and row count from 0, unlike cell references, and are written as
// given. The nth image refers to relationship rIdn, so the drawing's relationships must follow the
// order of s.images.
std::string drawingXml(const Worksheet& s) {
  std::string out =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
      "<xdr:wsDr xmlns:xdr=\"http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing\" "
      "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\">";
  int n = 0;
  for (const auto& img : s.images) {
    ++n;
    std::string id = std::to_string(n);
    // The size appears twice, in the anchor and in the shape's transform, and both come from the
    // same fields. The shape id is n + 1, so the first image has shape id 2 but relationship rId1.
    out += "<xdr:oneCellAnchor><xdr:from><xdr:col>" + std::to_string(img.col) + "</xdr:col><xdr:colOff>" +
           std::to_string(img.colOffsetEmu) + "</xdr:colOff><xdr:row>" + std::to_string(img.row) +
           "</xdr:row><xdr:rowOff>" + std::to_string(img.rowOffsetEmu) + "</xdr:rowOff></xdr:from><xdr:ext cx=\"" +
           std::to_string(img.widthEmu) + "\" cy=\"" + std::to_string(img.heightEmu) +
           "\"/><xdr:pic><xdr:nvPicPr><xdr:cNvPr id=\"" + std::to_string(n + 1) + "\" name=\"Picture " + id +
           "\"/><xdr:cNvPicPr><a:picLocks noChangeAspect=\"1\"/></xdr:cNvPicPr></xdr:nvPicPr><xdr:blipFill>"
           "<a:blip xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" r:embed=\"rId" +
           id + "\"/><a:stretch><a:fillRect/></a:stretch></xdr:blipFill><xdr:spPr><a:xfrm><a:off x=\"0\" y=\"0\"/>"
           "<a:ext cx=\"" + std::to_string(img.widthEmu) + "\" cy=\"" + std::to_string(img.heightEmu) +
           "\"/></a:xfrm><a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom></xdr:spPr></xdr:pic><xdr:clientData/>"
           "</xdr:oneCellAnchor>";
  }
  out += "</xdr:wsDr>";
  return out;
}

}  // namespace tb::xlsx
