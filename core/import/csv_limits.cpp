/*
 * Refuses a CSV whose measured shape passes a limit, with a Korean message naming the file; raw
 * text is measured first, then judged by the same checks.
 */
#include "core/import/csv_limits.h"

#include "core/format/korean.h"

namespace tb::import {

// The first limit passed decides the message, rows before width, cells and field length; a value
// equal to its limit is accepted.
std::optional<std::string> csvShapeRefusal(const std::string& name, const text::CsvShape& shape) {
  const text::CsvShape& limits = kCsvLimits;
  auto count = [](size_t n) { return format::count(static_cast<double>(n)); };
  if (shape.rows > limits.rows) return name + ": 행이 너무 많아요 (최대 " + count(limits.rows) + "행)";
  if (shape.widestRow > limits.widestRow) return name + ": 열이 너무 많아요 (최대 " + count(limits.widestRow) + "열)";
  if (shape.cells > limits.cells) return name + ": 칸이 너무 많아요 (최대 " + count(limits.cells) + "칸)";
  if (shape.longestField > limits.longestField)
    return name + ": 한 칸의 글자가 너무 길어요 (최대 " + count(limits.longestField) + "바이트)";
  return std::nullopt;
}

std::optional<std::string> csvLimitRefusal(const std::string& name, std::string_view text) {
  return csvShapeRefusal(name, text::measureCsv(text, ',', kCsvLimits));
}

}  // namespace tb::import
