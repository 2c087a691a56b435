// The manager report: donation totals per group with a sheet per group and
// the problems found while reading the file.
#pragma once
#include <string>

#include "core/import/types.h"
#include "core/xlsx/workbook.h"

namespace tb::outputs {

struct ManagerReportOptions {
  std::string title;  // the file name without extension
  int64_t unitKrw = 1;
  std::string fontName;
};

xlsx::Workbook buildManagerWorkbook(const import::GroupResult& result, const ManagerReportOptions& options);

}  // namespace tb::outputs
