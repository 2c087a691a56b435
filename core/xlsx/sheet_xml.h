// The XML of one worksheet (cells, sizes, merges, links, views, page setup)
// and of the drawing that places its images.
#pragma once
#include <string>

#include "core/xlsx/shared_strings.h"
#include "core/xlsx/styles.h"
#include "core/xlsx/workbook.h"

namespace tb::xlsx {

// drawingRelId: relationship id of the sheet's drawing, "" when it has no images.
std::string worksheetXml(const Worksheet& sheet, bool selected, StyleTable& styles, SharedStrings& strings,
                         const std::string& drawingRelId);

// Images of the sheet anchored to one cell each; relationship ids rId1, rId2 … in order.
std::string drawingXml(const Worksheet& sheet);

// Numbers as a spreadsheet reads them back exactly: integers plainly, others in JavaScript's digits.
std::string numberText(double x);

// The frozen pane of a sheet view; "" when nothing is frozen.
std::string paneXml(int frozenRows, int frozenCols);

}  // namespace tb::xlsx
