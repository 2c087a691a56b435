/*
 * Writes a round entry's figures into one sheet row and passes back the next free column.
 */
#include "core/outputs/round_figures.h"

#include "core/engine/arith.h"

namespace tb::outputs {

int writeRoundFigures(Worksheet& s, int row, int col, const std::vector<std::string>& sourceLabels,
                      const engine::RoundEntry& entry) {
  for (const auto& label : sourceLabels) {
    // A label the entry lacks still gets a 0, so columns line up between rows.
    int64_t gross = 0;
    for (const auto& src : entry.sources)
      if (src.label == label) gross = src.grossKrw;
    moneyCell(s, row, col++, double(gross));
  }
  moneyCell(s, row, col++, double(entry.baseKrw));
  moneyCell(s, row, col++, engine::pctOf(entry.rateBp) / 100, numfmt::kRate);
  moneyCell(s, row, col++, double(entry.shareKrw));
  return col;
}

}  // namespace tb::outputs
