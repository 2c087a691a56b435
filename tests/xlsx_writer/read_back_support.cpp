/*
 * Reads written bytes back, either as cells through readWorkbook or as one raw part through the
 * ZIP reader; a failed read gives an empty result, so tests must check sizes or contents.
 */
#include "tests/xlsx_writer/read_back_support.h"

#include "core/archive/zip_reader.h"
#include "core/xlsx/reader.h"

namespace tb::xlsx::readback {

std::vector<std::vector<ReadBackCell>> readFirstSheet(const std::vector<uint8_t>& bytes) {
  std::vector<std::vector<ReadBackCell>> out;
  auto book = readWorkbook(bytes);
  if (!book.ok() || book.value().sheets.empty()) return out;
  for (const auto& row : book.value().sheets[0].rows) {
    auto& cells = out.emplace_back();
    // Empty cells are copied too, with isText false, so an index in the row remains the column.
    for (const auto& c : row) cells.push_back({c.kind == CellKind::Text, c.number, c.text});
  }
  return out;
}

std::string partText(const std::vector<uint8_t>& bytes, const std::string& name) {
  auto zip = archive::ZipReader::open(bytes);
  if (!zip.ok()) return "";
  const archive::ZipEntry* entry = zip.value().find(name);
  if (!entry) return "";
  auto data = zip.value().read(*entry);
  return data.ok() ? std::string(data.value().begin(), data.value().end()) : "";
}

}  // namespace tb::xlsx::readback
