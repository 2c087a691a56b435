// One recipient's transfer rebuilt as signed lines that add up to it (a BJ
// paid directly, or an agency with its members), the "why" line, and the
// sheet that shows them.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "core/base/json.h"
#include "core/engine/settlement.h"

namespace tb::outputs {

struct ExplanationLine {
  std::string key;
  std::string label;
  // '+' and '-' lines hold the absolute amount; '=' lines (a start, a
  // subtotal, the transfer) hold the signed figure, since a transfer can be negative.
  int64_t amountKrw = 0;
  char sign = '=';
  std::optional<std::string> note;
};

// The + and − lines appear only when not zero; the "이체액" line always closes the list.
std::vector<ExplanationLine> explanationLines(const engine::SettlementResult& result, const engine::Recipient& recipient);

// Whether the lines add up: every '=' line after the first equals the running
// total of the lines above it, and the last one is the transfer.
bool linesAddUp(const std::vector<ExplanationLine>& lines, int64_t transferKrw);

std::string whyLine(const std::vector<ExplanationLine>& lines, int64_t transferKrw);

// The sheet as the page draws it; the hold reason when the recipient is held.
Json transferExplanationSheet(const engine::SettlementResult& result, const engine::Recipient& recipient,
                              const std::optional<std::string>& holdReason);

}  // namespace tb::outputs
