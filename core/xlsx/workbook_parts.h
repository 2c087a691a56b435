// The package parts around the sheets: content types, relationships, the
// workbook part with sheet names and print titles, and document properties.
#pragma once
#include <string>

#include "core/xlsx/workbook.h"

namespace tb::xlsx {

std::string contentTypesXml(const Workbook& book, int drawings, bool hasImages);
std::string rootRelsXml();
std::string workbookXml(const Workbook& book);
std::string workbookRelsXml(const Workbook& book);
// Sheet relationships: its drawing as rId1 when it has images.
std::string sheetRelsXml(int drawingNumber);
std::string drawingRelsXml(int firstImageNumber, int count);
// created and modified are the passed day at midnight UTC.
std::string corePropsXml(const Workbook& book, const std::string& isoDate);
std::string appPropsXml(const Workbook& book);

// 'Sheet name' quoted for formulas and defined names, apostrophes doubled.
std::string quotedSheetName(const std::string& name);

}  // namespace tb::xlsx
