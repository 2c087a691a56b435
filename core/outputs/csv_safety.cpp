/*
 * Text goes through the apostrophe guard first and CSV quoting second, so an added apostrophe
 * lands inside the quotes; numbers skip both and keep their minus sign.
 */
#include "core/outputs/csv_safety.h"

#include "core/text/csv.h"

namespace tb::outputs {

std::string spreadsheetSafeText(std::string_view text) {
  if (text.empty()) return std::string(text);
  char c = text.front();
  if (c == '=' || c == '+' || c == '-' || c == '@' || c == '\t' || c == '\r') return "'" + std::string(text);
  return std::string(text);
}

std::string csvTextField(std::string_view text) { return text::csvField(spreadsheetSafeText(text)); }

std::string csvNumberField(int64_t value) { return std::to_string(value); }

}  // namespace tb::outputs
