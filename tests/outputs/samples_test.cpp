// Writes every workbook the outputs build for a small season into
// $TB_SAMPLE_DIR, for the slower checks of scripts/suites/workbooks.sh
// (LibreOffice conversion). Without the variable it does nothing.
#include <gtest/gtest.h>

#include <cstdlib>

#include "../common/outside_tools.h"
#include "sample_season.h"

namespace {

TEST(Samples, WriteEveryWorkbookWhenAsked) {
  const char* dir = std::getenv("TB_SAMPLE_DIR");
  if (!dir || !*dir) GTEST_SKIP() << "TB_SAMPLE_DIR not set";
  for (const auto& f : tb::testing::sampleOutputs()) {
    if (f.path.size() < 5 || f.path.substr(f.path.size() - 5) != ".xlsx") continue;
    std::string flat = f.path;
    for (char& c : flat)
      if (c == '/') c = '_';
    tb::testing::writeBytes(std::filesystem::path(dir) / flat, f.data);
  }
}

}  // namespace
