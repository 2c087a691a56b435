/*
 * Writes the small XML parts that hold the package together: content types, relationships, the
 * sheet list and the document properties. The functions build their strings from their arguments
 * alone and keep no state. The parts refer to one another by number and path, so the ids in
 * workbookXml and workbookRelsXml, the relationship targets and the names in contentTypesXml must
 * change together.
 */
#include "core/xlsx/workbook_parts.h"

#include "core/xlsx/xml_text.h"

namespace tb::xlsx {
namespace {

constexpr const char* kXmlHead = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
constexpr const char* kRelsOpen =
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
// Shared start of the office document relationship types. Core properties have a type under a
// different base, so rootRelsXml writes that relationship out in full.
constexpr const char* kRelBase = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";

std::string rel(int id, const std::string& type, const std::string& target) {
  return "<Relationship Id=\"rId" + std::to_string(id) + "\" Type=\"" + kRelBase + type + "\" Target=\"" + target +
         "\"/>";
}

// Tests the shape only, four, two and two digits with dashes between, not whether such a day
// exists. The length is checked first, so the indexes stay in range.
bool isDate(const std::string& s) {
  if (s.size() != 10 || s[4] != '-' || s[7] != '-') return false;
  for (size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
    if (s[i] < '0' || s[i] > '9') return false;
  return true;
}

}  // namespace

// A quote inside the name is doubled, as sheet references require: Year's end becomes 'Year''s
// end'. Escaping for XML is a separate step, left to the caller.
std::string quotedSheetName(const std::string& name) {
  std::string out = "'";
  for (char c : name) {
    if (c == '\'') out += '\'';
    out += c;
  }
  return out + "'";
}

// A part without an Override gets the type of its extension, which is how relationship files and
// images are covered. Drawings are numbered from 1 without gaps, so the count is also the highest
// number.
std::string contentTypesXml(const Workbook& book, int drawings, bool hasImages) {
  std::string out = kXmlHead;
  out +=
      "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
      "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
      "<Default Extension=\"xml\" ContentType=\"application/xml\"/>";
  if (hasImages) out += "<Default Extension=\"png\" ContentType=\"image/png\"/>";
  out +=
      "<Override PartName=\"/xl/workbook.xml\" "
      "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>";
  for (size_t i = 0; i < book.sheets.size(); ++i)
    out += "<Override PartName=\"/xl/worksheets/sheet" + std::to_string(i + 1) +
           ".xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>";
  for (int i = 1; i <= drawings; ++i)
    out += "<Override PartName=\"/xl/drawings/drawing" + std::to_string(i) +
           ".xml\" ContentType=\"application/vnd.openxmlformats-officedocument.drawing+xml\"/>";
  out +=
      "<Override PartName=\"/xl/styles.xml\" "
      "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>"
      "<Override PartName=\"/xl/sharedStrings.xml\" "
      "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml\"/>"
      "<Override PartName=\"/docProps/core.xml\" "
      "ContentType=\"application/vnd.openxmlformats-package.core-properties+xml\"/>"
      "<Override PartName=\"/docProps/app.xml\" "
      "ContentType=\"application/vnd.openxmlformats-officedocument.extended-properties+xml\"/></Types>";
  return out;
}

std::string rootRelsXml() {
  return std::string(kXmlHead) + kRelsOpen + rel(1, "officeDocument", "xl/workbook.xml") +
         "<Relationship Id=\"rId2\" "
         "Type=\"http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties\" "
         "Target=\"docProps/core.xml\"/>" +
         rel(3, "extended-properties", "docProps/app.xml") + "</Relationships>";
}

std::string workbookXml(const Workbook& book) {
  std::string out = kXmlHead;
  out +=
      "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
      "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
      "<workbookPr/><bookViews><workbookView activeTab=\"0\"/></bookViews><sheets>";
  // The second sheet (i = 1) gets sheetId 2 and rId2, but its localSheetId further down is 1,
  // because that one counts from zero.
  for (size_t i = 0; i < book.sheets.size(); ++i) {
    out += "<sheet name=\"";
    appendEscaped(out, xmlSafe(book.sheets[i].name));
    out += "\" sheetId=\"" + std::to_string(i + 1) + "\" r:id=\"rId" + std::to_string(i + 1) + "\"/>";
  }
  out += "</sheets>";
  std::string names;
  for (size_t i = 0; i < book.sheets.size(); ++i) {
    const Worksheet& s = book.sheets[i];
    if (s.printTitleFirstRow <= 0) continue;
    // A last row that is unset or above the first falls back to the first: 2 and 0 give $2:$2.
    int last = std::max(s.printTitleFirstRow, s.printTitleLastRow);
    names += "<definedName name=\"_xlnm.Print_Titles\" localSheetId=\"" + std::to_string(i) + "\">";
    // Quotes are doubled before the XML escaping, because a reader undoes the two in the opposite
    // order.
    appendEscaped(names, xmlSafe(quotedSheetName(s.name) + "!$" + std::to_string(s.printTitleFirstRow) + ":$" +
                                 std::to_string(last)));
    names += "</definedName>";
  }
  // Left out when no sheet has print titles. The schema wants it between the sheets and calcPr.
  if (!names.empty()) out += "<definedNames>" + names + "</definedNames>";
  // fullCalcOnLoad asks the program to recalculate every formula on opening, whatever values are
  // cached in the cells.
  out += "<calcPr calcId=\"191029\" fullCalcOnLoad=\"1\"/></workbook>";
  return out;
}

// Sheets take rId1 up to rIdn, the ids workbookXml writes. Styles and shared strings follow, so
// with 3 sheets they are rId4 and rId5.
std::string workbookRelsXml(const Workbook& book) {
  std::string out = std::string(kXmlHead) + kRelsOpen;
  int n = int(book.sheets.size());
  for (int i = 1; i <= n; ++i) out += rel(i, "worksheet", "worksheets/sheet" + std::to_string(i) + ".xml");
  out += rel(n + 1, "styles", "styles.xml");
  out += rel(n + 2, "sharedStrings", "sharedStrings.xml");
  out += "</Relationships>";
  return out;
}

// The target is resolved from the sheet's own folder, so it climbs one level first. The drawing is
// the only relationship, so rId1 is the id the sheet must name.
std::string sheetRelsXml(int drawingNumber) {
  return std::string(kXmlHead) + kRelsOpen +
         rel(1, "drawing", "../drawings/drawing" + std::to_string(drawingNumber) + ".xml") + "</Relationships>";
}

// Ids restart at rId1 for each drawing, as in drawingXml, while file numbers run on from
// firstImageNumber: 4 and 2 give rId1 for image4.png and rId2 for image5.png.
std::string drawingRelsXml(int firstImageNumber, int count) {
  std::string out = std::string(kXmlHead) + kRelsOpen;
  for (int i = 0; i < count; ++i)
    out += rel(i + 1, "image", "../media/image" + std::to_string(firstImageNumber + i) + ".png");
  out += "</Relationships>";
  return out;
}

std::string corePropsXml(const Workbook& book, const std::string& isoDate) {
  // Text that is not shaped like a date is replaced by a fixed day. The clock is never read, so
  // the same input gives the same bytes, and created and modified are equal.
  std::string when = (isDate(isoDate) ? isoDate : std::string("1980-01-01")) + "T00:00:00Z";
  std::string out = kXmlHead;
  out +=
      "<cp:coreProperties xmlns:cp=\"http://schemas.openxmlformats.org/package/2006/metadata/core-properties\" "
      "xmlns:dc=\"http://purl.org/dc/elements/1.1/\" xmlns:dcterms=\"http://purl.org/dc/terms/\" "
      "xmlns:dcmitype=\"http://purl.org/dc/dcmitype/\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">";
  if (!book.creator.empty()) {
    out += "<dc:creator>";
    appendEscaped(out, xmlSafe(book.creator));
    out += "</dc:creator>";
  }
  out += "<dcterms:created xsi:type=\"dcterms:W3CDTF\">" + when +
         "</dcterms:created><dcterms:modified xsi:type=\"dcterms:W3CDTF\">" + when +
         "</dcterms:modified></cp:coreProperties>";
  return out;
}

std::string appPropsXml(const Workbook& book) {
  std::string out = kXmlHead;
  out +=
      "<Properties xmlns=\"http://schemas.openxmlformats.org/officeDocument/2006/extended-properties\" "
      "xmlns:vt=\"http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes\"><Application>";
  // The creator also serves as the application name; the fixed name is used only when it is empty.
  appendEscaped(out, xmlSafe(book.creator.empty() ? std::string("Microsoft Excel") : book.creator));
  out += "</Application></Properties>";
  return out;
}

}  // namespace tb::xlsx
