// The figures of one round entry as the round sheets show them: gross per
// source, base, rate and share, side by side from a given column.
#pragma once
#include <string>
#include <vector>

#include "core/engine/settlement.h"
#include "core/outputs/house_style.h"

namespace tb::outputs {

// Writes the figures from col on and returns the column after the share.
int writeRoundFigures(Worksheet& s, int row, int col, const std::vector<std::string>& sourceLabels,
                      const engine::RoundEntry& entry);

}  // namespace tb::outputs
