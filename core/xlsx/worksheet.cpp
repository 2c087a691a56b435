#include "core/xlsx/worksheet.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include <fmt/format.h>

#include "core/text/unicode.h"
#include "core/xlsx/limits.h"
#include "core/xlsx/serial_date.h"
#include "core/xlsx/xml_pull.h"

namespace tb::xlsx::inline reading {
namespace {

struct CellRef {
  uint32_t row = 0, column = 0;  // 1-based; 0 = not given
};

// "B12" → column 2, row 12. A reference with only letters or digits keeps
// the other part 0.
bool parseRef(std::string_view ref, CellRef& out) {
  size_t i = 0;
  uint64_t col = 0, row = 0;
  while (i < ref.size() && ref[i] == '$') ++i;
  size_t letters = i;
  while (i < ref.size() && ((ref[i] >= 'A' && ref[i] <= 'Z') || (ref[i] >= 'a' && ref[i] <= 'z'))) {
    col = col * 26 + static_cast<uint64_t>((ref[i] | 0x20) - 'a' + 1);
    if (col > kMaxColumns) return false;
    ++i;
  }
  if (i - letters > 3) return false;
  if (i < ref.size() && ref[i] == '$') ++i;
  size_t digits = i;
  while (i < ref.size() && ref[i] >= '0' && ref[i] <= '9') {
    row = row * 10 + static_cast<uint64_t>(ref[i] - '0');
    if (row > kMaxRows) return false;
    ++i;
  }
  if (i != ref.size() || (i == digits && col == 0)) return false;
  if (i > digits && row == 0) return false;
  out.column = static_cast<uint32_t>(col);
  out.row = static_cast<uint32_t>(row);
  return true;
}

// A decimal number as a workbook writes it; strtod alone would also take
// hex, "inf" and "nan".
bool parseNumber(std::string_view text, double& out) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\n' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\n' || text.back() == '\t')) text.remove_suffix(1);
  if (text.empty() || text.size() > 64) return false;
  char buffer[65];
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E')) return false;
    buffer[i] = c;
  }
  buffer[text.size()] = 0;
  char* end = nullptr;
  out = std::strtod(buffer, &end);
  return end == buffer + text.size();
}

// The cell's t attribute; anything unknown reads as a number, like "n".
enum class CellType : uint8_t { Number, Shared, Inline, Str, Boolean, Error, Date };

CellType cellType(std::string_view t) {
  if (t == "s") return CellType::Shared;
  if (t == "inlineStr") return CellType::Inline;
  if (t == "str") return CellType::Str;
  if (t == "b") return CellType::Boolean;
  if (t == "e") return CellType::Error;
  if (t == "d") return CellType::Date;
  return CellType::Number;
}

// A finished cell; text views the builder's buffers or a shared string.
struct CellValue {
  CellKind kind = CellKind::Empty;
  double number = 0;
  std::string_view text;
  bool shared = false;  // text views a shared string, which outlives the sheet
};

// A text or error cell's text as imported: trimmed as JavaScript trims.
std::string_view importedText(std::string_view text) {
  // Visible ASCII at both ends: nothing JavaScript's trim would take.
  auto visible = [](char c) { return c > ' ' && c < 0x7F; };
  if (!text.empty() && visible(text.front()) && visible(text.back())) return text;
  return text::jsTrimView(text);
}

// How a sheet keeps its cells: typed cells, or the import texts.
struct CellGrid {
  using Item = Cell;
  std::vector<std::vector<Cell>>& rows;
  bool date1904;
  Cell make(const CellValue& v) const { return Cell{v.kind, v.number, std::string(v.text)}; }
};

// Import texts as views: into the shared strings, or into ownTexts, which
// keeps every other text once.
struct TextGrid {
  using Item = std::string_view;
  std::vector<std::vector<std::string_view>>& rows;
  bool date1904;
  text::TextIds& ownTexts;
  std::string_view make(const CellValue& v) const {
    if (v.kind == CellKind::Empty) return {};
    if (v.kind == CellKind::Text || v.kind == CellKind::Error) {
      const std::string_view text = importedText(v.text);
      return v.shared ? text : ownTexts.text(ownTexts.idOf(text));
    }
    return ownTexts.text(ownTexts.idOf(cellImportText(v.kind, v.number, {}, date1904)));
  }
};

enum class Capture { None, Value, InlineText };

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool endsName(char c) { return isSpace(c) || c == '/' || c == '>' || c == '='; }

// The first '<' at or after from, or end.
size_t nextTag(std::string_view xml, size_t from) {
  const char* base = xml.data();
  const size_t size = xml.size();
  while (from < size && base[from] != '<') ++from;
  return from;
}

// The attributes of a row or cell tag the reader uses, read the way the
// pull parser reads them (first of each local name wins).
struct TagAttributes {
  std::string_view r, t, s;
  bool hasR = false, hasT = false, hasS = false;
  bool selfClosing = false;
  size_t end = 0;  // just past the tag
};

// Reads the attributes of the tag whose name ends at i. False for anything
// the plain reading does not cover (an entity in a value, a malformed tag):
// the pull parser then takes the tag and decides.
bool readTagAttributes(std::string_view xml, size_t i, TagAttributes& out) {
  const size_t size = xml.size();
  const char* d = xml.data();
  for (;;) {
    while (i < size && isSpace(d[i])) ++i;
    if (i >= size) return false;
    if (d[i] == '>') {
      out.end = i + 1;
      return true;
    }
    if (d[i] == '/') {
      if (i + 1 >= size || d[i + 1] != '>') return false;
      out.selfClosing = true;
      out.end = i + 2;
      return true;
    }
    const size_t nameStart = i;
    size_t colon = std::string_view::npos;
    while (i < size && !endsName(d[i])) {
      if (d[i] == ':') colon = i;
      ++i;
    }
    if (i == nameStart) return false;
    const std::string_view local =
        colon == std::string_view::npos ? xml.substr(nameStart, i - nameStart) : xml.substr(colon + 1, i - colon - 1);
    while (i < size && isSpace(d[i])) ++i;
    if (i >= size || d[i] != '=') return false;
    ++i;
    while (i < size && isSpace(d[i])) ++i;
    if (i >= size || (d[i] != '"' && d[i] != '\'')) return false;
    const char quote = d[i++];
    const size_t valueStart = i;
    while (i < size && d[i] != quote) {
      if (d[i] == '&') return false;
      ++i;
    }
    if (i >= size) return false;
    const std::string_view value = xml.substr(valueStart, i - valueStart);
    ++i;
    if (local.size() != 1) continue;
    if (local[0] == 'r' && !out.hasR) {
      out.r = value;
      out.hasR = true;
    } else if (local[0] == 't' && !out.hasT) {
      out.t = value;
      out.hasT = true;
    } else if (local[0] == 's' && !out.hasS) {
      out.s = value;
      out.hasS = true;
    }
  }
}

// True when xml holds the tag name at i ("<c", "<row") followed by what
// ends a name.
bool startsTag(std::string_view xml, size_t i, std::string_view open) {
  return xml.size() > i + open.size() && xml.compare(i, open.size(), open) == 0 && endsName(xml[i + open.size()]);
}

bool startsWith(std::string_view xml, size_t i, std::string_view s) {
  return xml.size() >= i + s.size() && xml.compare(i, s.size(), s) == 0;
}

template <class Grid>
class SheetBuilder {
 public:
  SheetBuilder(const SheetContext& context, Grid grid) : context_(context), grid_(grid) {}

  Result<bool> run(std::string_view xml) {
    XmlPull xmlPull(xml);
    bool inSheetData = false;
    int phoneticDepth = 0;
    for (;;) {
      // Rows and plain cells are read straight from the text; the pull
      // parser takes everything else (and anything unusual) in between.
      if (inSheetData && !inCell_ && capture_ == Capture::None && xmlPull.canResume()) {
        auto stop = plainRows(xml, xmlPull.offset());
        if (!stop) return fail(stop.error());
        xmlPull.resumeAt(*stop);
      }
      auto event = xmlPull.next();
      if (event == XmlPull::Event::Done) break;
      if (event == XmlPull::Event::Failed) return fail(xmlPull.error());
      if (event == XmlPull::Event::Text) {
        if (capture_ == Capture::Value || (capture_ == Capture::InlineText && phoneticDepth == 0)) {
          std::string& target = capture_ == Capture::Value ? value_ : inline_;
          if (!xmlPull.appendText(target)) return fail(kBadReference);
        }
        continue;
      }
      std::string_view name = xmlPull.name();
      if (event == XmlPull::Event::Start) {
        if (!inSheetData) {
          if (name == "sheetData") inSheetData = true;
          continue;
        }
        if (name == "c") {
          std::string_view r = xmlPull.attributeView("r", scratchR_);
          std::string_view t = xmlPull.attributeView("t", scratchT_);
          std::string_view s = xmlPull.attributeView("s", scratchS_);
          if (auto started = startCell(r, t, s); !started) return started;
        } else if (name == "row") {
          const bool hasRef = xmlPull.attribute("r", scratchR_) && !scratchR_.empty();
          if (auto started = startRow(hasRef, scratchR_); !started) return started;
        } else if (inCell_ && name == "v") {
          capture_ = Capture::Value;
        } else if (inCell_ && name == "t" && inInline_) {
          capture_ = Capture::InlineText;
        } else if (inCell_ && name == "is") {
          inInline_ = true;
        } else if (inCell_ && name == "rPh") {
          ++phoneticDepth;
        }
      } else {  // End
        if (!inSheetData) continue;
        if (name == "v" || name == "t") {
          capture_ = Capture::None;
        } else if (name == "rPh") {
          if (phoneticDepth > 0) --phoneticDepth;
        } else if (name == "is") {
          inInline_ = false;
        } else if (name == "c") {
          if (auto finished = finishCell(); !finished) return finished;
        } else if (name == "sheetData") {
          break;  // nothing after the cells matters here
        }
      }
    }
    return true;
  }

  uint32_t columnCount() const { return maxColumn_; }

 private:
  static constexpr const char* kBadReference = "XML 문자 참조가 잘못됐어요";

  const SheetContext& context_;
  Grid grid_;
  uint32_t row_ = 0;         // current row, 1-based
  uint32_t lastColumn_ = 0;  // column of the previous cell in this row
  uint32_t maxColumn_ = 0;
  bool inCell_ = false, inInline_ = false;
  Capture capture_ = Capture::None;
  CellRef cellRef_;
  CellType type_ = CellType::Number;
  std::string value_, inline_, scratchR_, scratchT_, scratchS_;
  uint64_t style_ = kNoStyle;
  static constexpr uint64_t kMaxStyle = UINT32_MAX;  // far past any style table

  // Reads, from pos on, the rows and cells written the plain way:
  // <row …>, </row>, <c …/>, <c …></c> and <c …><v>text</v></c>, with any
  // text between them (ignored, as the pull parser ignores it there). Stops
  // at the first tag of another kind or shape, before it, and leaves that
  // tag to the pull parser; each cell is taken whole or not at all, so both
  // readings give the same cells and the same refusals.
  Result<size_t> plainRows(std::string_view xml, size_t pos) {
    for (;;) {
      pos = nextTag(xml, pos);
      if (pos >= xml.size()) return pos;
      if (startsTag(xml, pos, "<c")) {
        TagAttributes tag;
        if (!readTagAttributes(xml, pos + 2, tag)) return pos;
        size_t end = tag.end;
        std::string_view text;
        bool entity = false;
        if (!tag.selfClosing) {
          end = nextTag(xml, end);
          if (startsWith(xml, end, "<v>")) {
            const size_t textStart = end + 3;
            end = textStart;
            const char* d = xml.data();
            while (end < xml.size() && d[end] != '<') {
              entity = entity || d[end] == '&';
              ++end;
            }
            text = xml.substr(textStart, end - textStart);
            if (!startsWith(xml, end, "</v>")) return pos;
            end = nextTag(xml, end + 4);
          }
          if (!startsWith(xml, end, "</c>")) return pos;
          end += 4;
        }
        if (auto started = startCell(tag.r, tag.t, tag.s); !started) return fail(started.error());
        if (!entity) {
          value_.assign(text);
        } else if (!appendDecoded(text, value_)) {
          return fail(kBadReference);
        }
        if (auto finished = finishCell(); !finished) return fail(finished.error());
        pos = end;
      } else if (startsTag(xml, pos, "<row")) {
        TagAttributes tag;
        if (!readTagAttributes(xml, pos + 4, tag)) return pos;
        if (auto started = startRow(!tag.r.empty(), tag.r); !started) return fail(started.error());
        pos = tag.end;
      } else if (startsWith(xml, pos, "</row>")) {
        pos += 6;
      } else {
        return pos;
      }
    }
  }

  Result<bool> startRow(bool hasRef, std::string_view ref) {
    if (hasRef) {
      CellRef parsed;
      if (!parseRef(ref, parsed) || parsed.column != 0 || parsed.row == 0)
        return fail(fmt::format("행 번호가 잘못됐어요 ({})", ref));
      row_ = parsed.row;
    } else {
      if (row_ >= kMaxRows) return fail("행이 엑셀 표의 범위를 넘어요");
      ++row_;
    }
    lastColumn_ = 0;
    return true;
  }

  // r, t and s as the tag gives them (empty when absent).
  Result<bool> startCell(std::string_view r, std::string_view t, std::string_view s) {
    inCell_ = true;
    inInline_ = false;
    capture_ = Capture::None;
    value_.clear();
    inline_.clear();
    if (row_ == 0) row_ = 1;  // a cell outside any row element
    if (!r.empty()) {
      CellRef ref;
      if (!parseRef(r, ref) || ref.column == 0)
        return fail(fmt::format("셀 위치가 잘못됐거나 엑셀 표의 범위를 넘어요 ({})", r));
      if (ref.row != 0) row_ = ref.row;
      cellRef_ = {row_, ref.column};
    } else {
      if (lastColumn_ >= kMaxColumns) return fail("열이 엑셀 표의 범위를 넘어요");
      cellRef_ = {row_, lastColumn_ + 1};
    }
    lastColumn_ = cellRef_.column;
    type_ = cellType(t);
    style_ = styleIndex(s);
    return true;
  }

  // The s attribute read as strtoul reads it (leading spaces, a sign);
  // kNoStyle when absent, malformed or negative.
  static constexpr uint64_t kNoStyle = UINT64_MAX;
  static uint64_t styleIndex(std::string_view s) {
    size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || (s[i] >= '\t' && s[i] <= '\r'))) ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    if (i == s.size()) return kNoStyle;
    uint64_t n = 0;
    for (; i < s.size(); ++i) {
      if (s[i] < '0' || s[i] > '9') return kNoStyle;
      n = n > kMaxStyle ? kNoStyle : n * 10 + static_cast<uint64_t>(s[i] - '0');
    }
    return negative && n != 0 ? kNoStyle : n;
  }

  bool isDateStyle() const { return style_ < context_.dateStyles.size() && context_.dateStyles[style_]; }

  Result<bool> finishCell() {
    inCell_ = false;
    capture_ = Capture::None;
    CellValue cell;
    switch (type_) {
      case CellType::Shared: {
        double index;
        if (value_.empty()) return true;
        if (!parseNumber(value_, index) || index < 0 ||
            index >= static_cast<double>(context_.sharedStrings.size()))
          return fail(fmt::format("공유 문자열 번호가 범위를 벗어나요 ({})", value_));
        cell.kind = CellKind::Text;
        cell.text = context_.sharedStrings[static_cast<size_t>(index)];
        cell.shared = true;
        break;
      }
      case CellType::Inline:
        cell.kind = CellKind::Text;
        cell.text = inline_.empty() ? value_ : inline_;
        break;
      case CellType::Str:
        if (value_.empty()) return true;
        cell.kind = CellKind::Text;
        cell.text = value_;
        break;
      case CellType::Boolean:
        if (value_.empty()) return true;
        cell.kind = CellKind::Boolean;
        cell.number = (value_ == "1" || value_ == "true") ? 1 : 0;
        break;
      case CellType::Error:
        if (value_.empty()) return true;
        cell.kind = CellKind::Error;
        cell.text = value_;
        break;
      case CellType::Date:
        if (value_.empty()) return true;
        if (auto serial = isoDateSerial(value_, context_.date1904)) {
          cell.kind = CellKind::Date;
          cell.number = *serial;
        } else {
          cell.kind = CellKind::Text;
          cell.text = value_;
        }
        break;
      case CellType::Number:
        if (value_.empty()) return true;
        if (parseNumber(value_, cell.number)) {
          cell.kind = isDateStyle() ? CellKind::Date : CellKind::Number;
        } else {
          cell.kind = CellKind::Text;
          cell.text = value_;
        }
        break;
    }
    return place(cell);
  }

  Result<bool> place(const CellValue& cell) {
    auto& rows = grid_.rows;
    uint32_t r = cellRef_.row, c = cellRef_.column;
    uint32_t rowCount = std::max<uint32_t>(r, static_cast<uint32_t>(rows.size()));
    uint32_t columnCount = std::max(maxColumn_, c);
    // Checked before anything grows: the padded grid must fit the budget.
    if (uint64_t{rowCount} * columnCount > context_.cellBudget)
      return fail(fmt::format("시트가 너무 커요 ({}행 × {}열, 통합 문서 전체 최대 {}칸)", rowCount, columnCount,
                              kMaxWorkbookCells));
    if (cell.text.size() > context_.textBudget)
      return fail(fmt::format("시트의 글자가 너무 많아요 (통합 문서 전체 최대 {}MiB)", kMaxWorkbookTextBytes >> 20));
    context_.textBudget -= cell.text.size();
    if (rows.size() < r) rows.resize(r);
    auto& row = rows[r - 1];
    // Rows are as wide as the widest so far: room for that at once.
    if (row.capacity() == 0) row.reserve(columnCount);
    if (row.size() < c) row.resize(c);
    row[c - 1] = grid_.make(cell);
    maxColumn_ = columnCount;
    return true;
  }
};

}  // namespace

std::string cellImportText(CellKind kind, double number, std::string_view text, bool date1904) {
  if (kind == CellKind::Empty) return {};
  // Texts are trimmed in place; only numbers, dates and booleans need formatting.
  if (kind == CellKind::Text || kind == CellKind::Error) return std::string(importedText(text));
  return text::jsTrim(cellText(Cell{kind, number, {}}, date1904));
}

Result<bool> readWorksheet(std::string_view xml, const SheetContext& context, Sheet& sheet) {
  SheetBuilder<CellGrid> builder(context, CellGrid{sheet.rows, context.date1904});
  if (auto read = builder.run(xml); !read) return read;
  sheet.columnCount = builder.columnCount();
  for (auto& row : sheet.rows) row.resize(sheet.columnCount);
  return true;
}

Result<bool> readWorksheetTexts(std::string_view xml, const SheetContext& context, SheetTexts& sheet,
                                text::TextIds& ownTexts, uint64_t& gridCells) {
  auto& rows = sheet.rows;
  SheetBuilder<TextGrid> builder(context, TextGrid{rows, context.date1904, ownTexts});
  if (auto read = builder.run(xml); !read) return read;
  const size_t columns = builder.columnCount();
  gridCells = uint64_t{rows.size()} * columns;
  // Every row as wide as the sheet; rows without any text leave.
  size_t kept = 0;
  for (auto& row : rows) {
    if (std::all_of(row.begin(), row.end(), [](std::string_view t) { return t.empty(); })) continue;
    row.resize(columns);
    if (&rows[kept] != &row) rows[kept] = std::move(row);
    ++kept;
  }
  rows.resize(kept);
  return true;
}

}  // namespace tb::xlsx::inline reading
