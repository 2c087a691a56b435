/*
 * Renders the sheets first, then packs the package parts into one ZIP held in memory. The style
 * and string tables are handed to each sheet as it is rendered, so their own parts are written
 * only after the last sheet. The first pass also counts the drawings, which the content types need
 * before any drawing is added. The second pass numbers the parts in sheet order, so relationships
 * and file names agree.
 */
#include "core/xlsx/writer.h"

#include "core/archive/zip_writer.h"
#include "core/xlsx/shared_strings.h"
#include "core/xlsx/sheet_xml.h"
#include "core/xlsx/styles.h"
#include "core/xlsx/workbook_parts.h"

namespace tb::xlsx {

std::vector<uint8_t> workbookToBuffer(const Workbook& input, const std::string& isoDate) {
  using archive::ZipMethod;
  Workbook withSheet;
  if (input.sheets.empty()) {  // a workbook needs one sheet to open
    withSheet.creator = input.creator;
    withSheet.defaultFont = input.defaultFont;
    withSheet.addSheet("Sheet1");
  }
  const Workbook& book = input.sheets.empty() ? withSheet : input;

  StyleTable styles(book.defaultFont);
  SharedStrings strings;
  std::vector<std::string> sheetXml;
  int drawings = 0;
  for (size_t i = 0; i < book.sheets.size(); ++i) {
    const Worksheet& s = book.sheets[i];
    // The id is passed only for a sheet with images, the same condition under which its
    // relationship part is written below.
    sheetXml.push_back(worksheetXml(s, i == 0, styles, strings, s.images.empty() ? "" : "rId1"));
    if (!s.images.empty()) ++drawings;
  }

  archive::ZipWriter zip(archive::zipTimeOfDate(isoDate));
  zip.add("[Content_Types].xml", contentTypesXml(book, drawings, drawings > 0), ZipMethod::deflated);
  zip.add("_rels/.rels", rootRelsXml(), ZipMethod::deflated);
  zip.add("docProps/app.xml", appPropsXml(book), ZipMethod::deflated);
  zip.add("docProps/core.xml", corePropsXml(book, isoDate), ZipMethod::deflated);
  zip.add("xl/workbook.xml", workbookXml(book), ZipMethod::deflated);
  zip.add("xl/_rels/workbook.xml.rels", workbookRelsXml(book), ZipMethod::deflated);
  int drawing = 0, image = 0;
  for (size_t i = 0; i < book.sheets.size(); ++i) {
    const Worksheet& s = book.sheets[i];
    std::string n = std::to_string(i + 1);
    zip.add("xl/worksheets/sheet" + n + ".xml", sheetXml[i], ZipMethod::deflated);
    if (s.images.empty()) continue;
    // Counts only sheets with images: if sheets 1 and 3 have them, sheet3 gets drawing2.
    ++drawing;
    std::string d = std::to_string(drawing);
    zip.add("xl/worksheets/_rels/sheet" + n + ".xml.rels", sheetRelsXml(drawing), ZipMethod::deflated);
    zip.add("xl/drawings/drawing" + d + ".xml", drawingXml(s), ZipMethod::deflated);
    // image still holds the last number used, so after a sheet with two images the next one starts
    // at 3.
    zip.add("xl/drawings/_rels/drawing" + d + ".xml.rels", drawingRelsXml(image + 1, int(s.images.size())),
            ZipMethod::deflated);
    for (const auto& img : s.images) {
      ++image;
      // PNG data is already compressed, so deflating it again would gain little.
      zip.add("xl/media/image" + std::to_string(image) + ".png", img.png, ZipMethod::stored);
    }
  }
  zip.add("xl/styles.xml", styles.stylesXml(), ZipMethod::deflated);
  zip.add("xl/sharedStrings.xml", strings.xml(), ZipMethod::deflated);
  return zip.finish();
}

}  // namespace tb::xlsx
