// The owner's season workbook: final totals with the season's profit and
// loss, the transfer list, the withholding filing sheet and the checks.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/engine/settlement.h"
#include "core/xlsx/workbook.h"

namespace tb::outputs {

inline constexpr int kOnePageDataRows = 24;

struct SeasonOptions {
  std::string title{};
  std::string madeOn{};
  std::optional<engine::WithholdingReport> withholding{};
  std::vector<uint8_t> signaturePng{};
  bool hideProfit = false;
  std::string fontName{};
};

xlsx::Workbook buildSeasonPayoutWorkbook(const engine::SettlementResult& result, const SeasonOptions& o);

// The short label of a check type ("요율미설정" → "지급률 미정"); the type itself when unknown.
std::string checkTypeLabel(const std::string& type);

}  // namespace tb::outputs
