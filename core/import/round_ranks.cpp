/*
 * Builds the final rank labels of each selected round from two sources, and stores or converts
 * such labels. Within a round the steps run in a fixed order: overlay, drop empty labels, map
 * aliases, remove excluded names. Each step relies on the one before it.
 */
#include "core/import/round_ranks.h"

#include <algorithm>

#include "core/text/unicode.h"

namespace tb::import {

RankLabels roundRanks(const RankLabels& fileRanks, const RankLabels& manualRanks,
                      const std::optional<std::vector<std::string>>& selectedRounds, const Aliases& aliases,
                      const std::vector<std::string>& excluded) {
  std::vector<std::string> rounds;
  // Rounds found in the file come first in their own order, then those that only the manual labels
  // have.
  for (const RankLabels* source : {&fileRanks, &manualRanks})
    for (const auto& [round, labels] : *source)
      if (std::find(rounds.begin(), rounds.end(), round) == rounds.end()) rounds.push_back(round);

  RankLabels out;
  for (const auto& round : rounds) {
    // No selection keeps every round, while an empty selection keeps none.
    if (selectedRounds && std::find(selectedRounds->begin(), selectedRounds->end(), round) == selectedRounds->end())
      continue;
    OrderedMap<std::string> labels;
    if (const auto* f = fileRanks.find(round)) labels = *f;
    if (const auto* m = manualRanks.find(round))
      for (const auto& [name, label] : *m) labels[name] = label;
    OrderedMap<std::string> mapped;
    for (const auto& [name, label] : labels) {
      // Dropped only after the overlay, so that an empty manual label can hide the file's label.
      if (label.empty()) continue;
      const std::string* target = aliases.find(name);
      const std::string to = target ? *target : name;
      // A name's own entry beats one arriving through an alias: with A mapped to B and labels for
      // both, A's is dropped. If B's own label is empty, B ends up without one.
      if (to == name || !labels.contains(to)) mapped[to] = label;
    }
    // Runs on the mapped names, so a label that reached an excluded performer through an alias
    // goes too.
    for (const auto& name : excluded) mapped.erase(text::jsTrim(name));
    out[round] = std::move(mapped);
  }
  return out;
}

RankLabels setManualRank(const RankLabels& manual, const std::string& round, const std::string& name,
                         const std::string& label) {
  RankLabels out = manual;
  out[round][name] = text::jsTrim(label);
  return out;
}

RankLabels rankLabelsFromJson(const Json& j) {
  RankLabels out;
  if (!j.is_object()) return out;
  for (const auto& [round, labels] : j.items()) {
    if (!labels.is_object()) continue;
    auto& target = out[round];
    for (const auto& [name, label] : labels.items())
      if (label.is_string()) target[name] = label.get<std::string>();
  }
  return out;
}

Json toJson(const RankLabels& ranks) {
  Json out = Json::object();
  for (const auto& [round, labels] : ranks) {
    Json inner = Json::object();
    for (const auto& [name, label] : labels) inner[name] = label;
    out[round] = inner;
  }
  return out;
}

}  // namespace tb::import
