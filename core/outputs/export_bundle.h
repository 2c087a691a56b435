// The whole season's paperwork in one ordered list of files: statement
// workbooks, manager report, season workbook, round ledger, agency
// statements, the bank workbook, the statement pages and the transfer CSV.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/engine/settlement.h"
#include "core/import/types.h"
#include "core/outputs/bundle_zip.h"
#include "core/outputs/payment_marks.h"

namespace tb::outputs {

struct ExportInput {
  std::string fileName;
  const import::FileInterpretation* computed = nullptr;
  std::optional<engine::SettlementResult> payout;
  engine::RoundBreakdown rounds;
  std::optional<engine::WithholdingReport> withholding;
  import::OrderedMap<import::OrderedMap<std::string>> roundRanks;
  int64_t unitKrw = 1;
  std::string madeOn;
  PaymentMarks marks;
  std::vector<uint8_t> signaturePng;
  std::string watermark;  // the label, "" for none
  bool hideProfit = false;
  std::string fontName;
};

enum class ExportScope { all, final };

// Held recipients with a positive transfer enter the checks as 지급보류.
engine::SettlementResult withHoldChecks(engine::SettlementResult result, const import::OrderedMap<HoldNote>& holds);

// One file of the bundle, named before it is made.
struct PlannedFile {
  std::string path;
  std::function<std::vector<uint8_t>()> make;
};

// The bundle's files in order, each made only when asked, so one file can be
// saved alone. The input must outlive the plan.
std::vector<PlannedFile> planExport(const ExportInput& input, ExportScope scope);

// Every planned file, made in order.
std::vector<OutputFile> exportFiles(const ExportInput& input, ExportScope scope);

// The label of a watermark id ("confidential" → "대외비"); "" for none or unknown ids.
std::string watermarkLabel(const std::string& id);

}  // namespace tb::outputs
