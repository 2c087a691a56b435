// Rank labels per round: the labels read from the file overlaid by the
// operator's own, mapped through the aliases, excluded performers removed.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "core/base/json.h"
#include "core/import/aliases.h"
#include "core/import/types.h"

namespace tb::import {

using RankLabels = OrderedMap<OrderedMap<std::string>>;  // round → name → label

RankLabels roundRanks(const RankLabels& fileRanks, const RankLabels& manualRanks,
                      const std::optional<std::vector<std::string>>& selectedRounds, const Aliases& aliases,
                      const std::vector<std::string>& excluded);

// Stores the trimmed label (an empty label clears the file's one).
RankLabels setManualRank(const RankLabels& manual, const std::string& round, const std::string& name,
                         const std::string& label);

RankLabels rankLabelsFromJson(const Json& j);
Json toJson(const RankLabels& ranks);

}  // namespace tb::import
