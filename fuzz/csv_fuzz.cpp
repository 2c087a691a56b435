// CSV reading on arbitrary bytes: never crashes or hangs, and every record
// read back from what csvField writes is the record written.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/text/csv.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  tb::text::CsvOptions options;
  options.delimiter = ",\t;|"[data[0] & 3];
  options.trimCells = data[0] & 4;
  options.skipEmptyLines = false;
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  (void)tb::text::guessDelimiter(text);
  const auto rows = tb::text::parseCsv(text, options);

  // The limits' measure agrees with what the parser reads.
  tb::text::CsvOptions skipping;
  skipping.delimiter = options.delimiter;
  const auto table = tb::text::parseCsvCells(text, skipping);
  const auto shape = tb::text::measureCsv(text, options.delimiter, {SIZE_MAX, SIZE_MAX, SIZE_MAX, SIZE_MAX});
  size_t cells = 0;
  for (size_t r = 0; r < table.size(); ++r) cells += table[r].size();
  if (shape.rows != table.size() || shape.cells != cells) std::abort();
  // Within bounds taken from the text's own shape, the bounded parse refuses
  // just when the measure does, and reads the same table otherwise.
  const tb::text::CsvShape bounds{shape.rows / 2 + (data[0] & 8 ? shape.rows : 0), shape.widestRow,
                                  shape.cells - (data[0] & 16 ? 1 : 0), shape.longestField};
  const auto bounded = tb::text::parseCsvCellsWithin(text, skipping, bounds);
  if (bounded.past.has_value() != tb::text::isPast(tb::text::measureCsv(text, options.delimiter, bounds), bounds))
    std::abort();
  if (!bounded.past && !(bounded.table == table)) std::abort();

  if (options.trimCells) return 0;
  std::string written;
  for (const auto& row : rows) {
    for (size_t i = 0; i < row.size(); ++i) {
      if (i) written += options.delimiter;
      written += tb::text::csvField(row[i], options.delimiter);
    }
    written += '\n';
  }
  auto again = tb::text::parseCsv(written, options);
  // A leading byte-order mark in the first cell is dropped on reading.
  if (!rows.empty() && !rows[0].empty() && rows[0][0].starts_with("\xEF\xBB\xBF")) return 0;
  if (again != rows) std::abort();
  return 0;
}
