// A small season (groups, donation rows, issues) and every output file made
// from it, shared by the read-back tests and the sample writer.
#pragma once
#include <vector>

#include "core/engine/settlement.h"
#include "core/import/types.h"
#include "core/outputs/bundle_zip.h"
#include "core/outputs/export_bundle.h"

namespace tb::testing {

import::FileInterpretation sampleInterpretation();
// The settlement of the sample season: an agency under VAT with two fee
// rates, a BJ under withholding with supports and deductions, an MC.
engine::SettlementResult sampleSettlement(const import::FileInterpretation& fi);
// Everything the export needs; `fi` must outlive the input.
outputs::ExportInput sampleExportInput(const import::FileInterpretation& fi, bool payout);
std::vector<outputs::OutputFile> sampleOutputs();

}  // namespace tb::testing
