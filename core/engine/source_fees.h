// Per-source fees: matching a donation source to its fee rule, the fee lines
// of a set of sources with their exact nets in 1/10000 won, the split of a
// net into whole won per line, and the fee editor's source entries.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "core/engine/settlement.h"

namespace tb::engine {

using SourceTotals = OrderedMap<SourceTotal>;

inline constexpr std::string_view kNoFeeLabel = "차감 없음";

// NFKC, lower case, no white space.
std::string sourceKey(std::string_view text);
// Index of the matching rule, or nullopt.
std::optional<size_t> matchFee(std::string_view source, const std::vector<SourceFeeRule>& rules);

// Lines in rule order, the no-fee line last, with netKrw split so the lines
// add up to the rounded total.
std::vector<FeeLine> feeLines(const SourceTotals& sources, UnitWon u, const std::vector<SourceFeeRule>& rules);
// Σ of the lines' nets, 0 when negative (1/10000 won).
i128 netOfLines(const std::vector<FeeLine>& lines);
// The rate's share of the lines' net, half up at each step.
struct BaseAndShare {
  int64_t baseKrw = 0;
  int64_t shareKrw = 0;
};
BaseAndShare baseAndShare(const std::vector<FeeLine>& lines, Bp rate);

struct SourceEntry {
  std::string source;
  int64_t units = 0;
  int64_t count = 0;
  std::optional<size_t> fee;
};
std::vector<SourceEntry> sourceEntries(const SourceTotals& sources, const std::vector<SourceFeeRule>& rules);
std::vector<SourceFeeRule> setFeeForSource(std::vector<SourceFeeRule> rules, std::string_view source, Bp pct);

}  // namespace tb::engine
