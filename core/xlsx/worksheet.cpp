#include "core/xlsx/worksheet.h"

#include <cstdlib>
#include <cstring>

#include <fmt/format.h>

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

enum class Capture { None, Value, InlineText };

class SheetBuilder {
 public:
  SheetBuilder(const SheetContext& context, Sheet& sheet) : context_(context), sheet_(sheet) {}

  Result<bool> run(std::string_view xml) {
    XmlPull xmlPull(xml);
    bool inSheetData = false;
    int phoneticDepth = 0;
    for (;;) {
      auto event = xmlPull.next();
      if (event == XmlPull::Event::Done) break;
      if (event == XmlPull::Event::Failed) return fail(xmlPull.error());
      if (event == XmlPull::Event::Text) {
        if (capture_ == Capture::Value || (capture_ == Capture::InlineText && phoneticDepth == 0)) {
          std::string& target = capture_ == Capture::Value ? value_ : inline_;
          if (!xmlPull.appendText(target)) return fail("XML 문자 참조가 잘못됐어요");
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
          if (auto r = startCell(xmlPull); !r) return r;
        } else if (name == "row") {
          if (auto r = startRow(xmlPull); !r) return r;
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
          if (auto r = finishCell(); !r) return r;
        } else if (name == "sheetData") {
          break;  // nothing after the cells matters here
        }
      }
    }
    return finishSheet();
  }

 private:
  const SheetContext& context_;
  Sheet& sheet_;
  uint32_t row_ = 0;         // current row, 1-based
  uint32_t lastColumn_ = 0;  // column of the previous cell in this row
  uint32_t maxColumn_ = 0;
  bool inCell_ = false, inInline_ = false;
  Capture capture_ = Capture::None;
  CellRef cellRef_;
  std::string type_, value_, inline_, scratch_;
  uint64_t style_ = kNoStyle;
  static constexpr uint64_t kMaxStyle = UINT32_MAX;  // far past any style table

  Result<bool> startRow(const XmlPull& xmlPull) {
    if (xmlPull.attribute("r", scratch_) && !scratch_.empty()) {
      CellRef ref;
      if (!parseRef(scratch_, ref) || ref.column != 0 || ref.row == 0)
        return fail(fmt::format("행 번호가 잘못됐어요 ({})", scratch_));
      row_ = ref.row;
    } else {
      if (row_ >= kMaxRows) return fail("행이 엑셀 표의 범위를 넘어요");
      ++row_;
    }
    lastColumn_ = 0;
    return true;
  }

  Result<bool> startCell(const XmlPull& xmlPull) {
    inCell_ = true;
    inInline_ = false;
    capture_ = Capture::None;
    value_.clear();
    inline_.clear();
    if (row_ == 0) row_ = 1;  // a cell outside any row element
    if (const std::string_view r = xmlPull.attributeView("r", scratch_); !r.empty()) {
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
    type_.assign(xmlPull.attributeView("t", scratch_));
    style_ = styleIndex(xmlPull.attributeView("s", scratch_));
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
    Cell cell;
    if (type_ == "s") {
      double index;
      if (value_.empty()) return true;
      if (!parseNumber(value_, index) || index < 0 || index >= static_cast<double>(context_.sharedStrings.size()))
        return fail(fmt::format("공유 문자열 번호가 범위를 벗어나요 ({})", value_));
      cell.kind = CellKind::Text;
      cell.text = context_.sharedStrings[static_cast<size_t>(index)];
    } else if (type_ == "inlineStr") {
      cell.kind = CellKind::Text;
      cell.text = inline_.empty() ? value_ : inline_;
    } else if (type_ == "str") {
      if (value_.empty()) return true;
      cell.kind = CellKind::Text;
      cell.text = value_;
    } else if (type_ == "b") {
      if (value_.empty()) return true;
      cell.kind = CellKind::Boolean;
      cell.number = (value_ == "1" || value_ == "true") ? 1 : 0;
    } else if (type_ == "e") {
      if (value_.empty()) return true;
      cell.kind = CellKind::Error;
      cell.text = value_;
    } else if (type_ == "d") {
      if (value_.empty()) return true;
      if (auto serial = isoDateSerial(value_, context_.date1904)) {
        cell.kind = CellKind::Date;
        cell.number = *serial;
      } else {
        cell.kind = CellKind::Text;
        cell.text = value_;
      }
    } else {  // "n" or absent
      if (value_.empty()) return true;
      if (parseNumber(value_, cell.number)) {
        cell.kind = isDateStyle() ? CellKind::Date : CellKind::Number;
      } else {
        cell.kind = CellKind::Text;
        cell.text = value_;
      }
    }
    return place(std::move(cell));
  }

  Result<bool> place(Cell cell) {
    auto& rows = sheet_.rows;
    uint32_t r = cellRef_.row, c = cellRef_.column;
    uint32_t rowCount = std::max<uint32_t>(r, static_cast<uint32_t>(rows.size()));
    uint32_t columnCount = std::max(maxColumn_, c);
    // Checked before anything grows: the padded grid must fit the budget.
    if (uint64_t{rowCount} * columnCount > context_.cellBudget)
      return fail(fmt::format("시트가 너무 커요 ({}행 × {}열, 통합 문서 전체 최대 {}칸)", rowCount, columnCount,
                              kMaxWorkbookCells));
    if (rows.size() < r) rows.resize(r);
    auto& row = rows[r - 1];
    if (row.size() < c) row.resize(c);
    row[c - 1] = std::move(cell);
    maxColumn_ = columnCount;
    return true;
  }

  Result<bool> finishSheet() {
    sheet_.columnCount = maxColumn_;
    for (auto& row : sheet_.rows) row.resize(maxColumn_);
    return true;
  }
};

}  // namespace

Result<bool> readWorksheet(std::string_view xml, const SheetContext& context, Sheet& sheet) {
  SheetBuilder builder(context, sheet);
  return builder.run(xml);
}

}  // namespace tb::xlsx::inline reading
