// A small season (groups, donation rows, issues) and every output file made
// from it, shared by the read-back tests and the sample writer.
#pragma once
#include <vector>

#include "core/import/types.h"
#include "core/outputs/bundle_zip.h"

namespace tb::testing {

import::FileInterpretation sampleInterpretation();
std::vector<outputs::OutputFile> sampleOutputs();

}  // namespace tb::testing
