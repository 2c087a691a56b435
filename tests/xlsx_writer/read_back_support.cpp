#include "tests/xlsx_writer/read_back_support.h"

#include "core/xlsx/reader.h"

namespace tb::xlsx::readback {

std::vector<std::vector<ReadBackCell>> readFirstSheet(const std::vector<uint8_t>& bytes) {
  std::vector<std::vector<ReadBackCell>> out;
  auto book = readWorkbook(bytes);
  if (!book.ok() || book.value().sheets.empty()) return out;
  for (const auto& row : book.value().sheets[0].rows) {
    auto& cells = out.emplace_back();
    for (const auto& c : row) cells.push_back({c.kind == CellKind::Text, c.number, c.text});
  }
  return out;
}

}  // namespace tb::xlsx::readback
