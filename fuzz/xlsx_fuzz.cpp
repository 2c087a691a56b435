// The workbook reader on arbitrary input. Bytes that start like a ZIP or a
// compound file go in as they are; anything else is split at NUL bytes into
// the sheet, shared strings, styles and workbook parts of a stored archive,
// so the XML handling is explored past the archive's checksums.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/xlsx/reader.h"
#include "tests/archive/zip_builder.h"

namespace {

std::vector<uint8_t> wrap(std::string_view input) {
  std::vector<std::string> pieces(4);
  size_t at = 0;
  for (size_t i = 0; i < pieces.size(); ++i) {
    size_t end = i + 1 < pieces.size() ? input.find('\0', at) : std::string_view::npos;
    pieces[i] = std::string(input.substr(at, end == std::string_view::npos ? input.npos : end - at));
    if (end == std::string_view::npos) break;
    at = end + 1;
  }
  const std::string rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
  std::string workbook = pieces[3].empty()
                             ? "<workbook><sheets><sheet name=\"S\" r:id=\"rId1\"/></sheets></workbook>"
                             : pieces[3];
  using tb::testing::storedPart;
  return tb::testing::buildZip({
      storedPart("_rels/.rels", "<Relationships><Relationship Id=\"a\" Type=\"" + rel +
                                    "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"),
      storedPart("xl/_rels/workbook.xml.rels",
                 "<Relationships><Relationship Id=\"rId1\" Type=\"" + rel +
                     "/worksheet\" Target=\"sheet.xml\"/><Relationship Id=\"rId2\" Type=\"" + rel +
                     "/sharedStrings\" Target=\"ss.xml\"/><Relationship Id=\"rId3\" Type=\"" + rel +
                     "/styles\" Target=\"st.xml\"/></Relationships>"),
      storedPart("xl/workbook.xml", workbook),
      storedPart("xl/sheet.xml", pieces[0]),
      storedPart("xl/ss.xml", pieces[1]),
      storedPart("xl/st.xml", pieces[2]),
  });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  bool raw = input.starts_with("PK") || input.starts_with("\xD0\xCF\x11\xE0");
  std::vector<uint8_t> bytes = raw ? std::vector<uint8_t>(data, data + size) : wrap(input);
  auto workbook = tb::xlsx::readWorkbook(bytes);
  // The importers' reading (texts without cells) refuses and reads alike.
  auto texts = tb::xlsx::readWorkbookTexts(bytes);
  if (workbook.ok() != texts.ok()) __builtin_trap();
  if (!workbook.ok()) {
    if (workbook.error() != texts.error()) __builtin_trap();
    return 0;
  }
  if (texts->sheets.size() != workbook->sheets.size()) __builtin_trap();
  for (size_t i = 0; i < workbook->sheets.size(); ++i) {
    const auto& sheet = workbook->sheets[i];
    for (const auto& row : sheet.rows)
      if (row.size() != sheet.columnCount) __builtin_trap();
    if (tb::xlsx::sheetTexts(sheet, workbook->date1904) != texts->sheets[i].copied()) __builtin_trap();
  }
  return 0;
}
