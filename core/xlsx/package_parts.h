// The small parts around the worksheets: relationships, the workbook's
// sheet list and date system, shared strings and which styles are dates.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "core/base/result.h"

namespace tb::xlsx::inline reading {

struct Relationship {
  std::string id, type, target;  // target resolved to a part name (no leading /)
};

// partName is the part the relationships belong to ("" for the package).
Result<std::vector<Relationship>> readRelationships(std::string_view xml, std::string_view partName);

struct SheetEntry {
  std::string name, relationshipId;
};

struct WorkbookInfo {
  std::vector<SheetEntry> sheets;
  bool date1904 = false;
};

Result<WorkbookInfo> readWorkbookInfo(std::string_view xml);

// Rich runs joined; phonetic runs (<rPh>) left out.
Result<std::vector<std::string>> readSharedStrings(std::string_view xml);

// By cell style index: whether its number format shows a date or time.
Result<std::vector<bool>> readDateStyles(std::string_view xml);

}  // namespace tb::xlsx::inline reading
