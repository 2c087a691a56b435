/*
 * Moves the operator's choices between JSON, the Choices struct and the options for reading a
 * file. Incoming JSON is laid over existing choices key by key, so a partial object changes only
 * what it names. The outgoing JSON writes every field, with null for an unset mapping or rounds,
 * so reading it back clears those instead of keeping the base's values.
 */
#include "core/session/choices.h"

#include "core/import/roles.h"

namespace tb::session {
namespace {

// Entries that are not strings are dropped without an error, so an array of numbers gives an empty
// list.
std::vector<std::string> texts(const Json& j) {
  std::vector<std::string> out;
  if (j.is_array())
    for (const auto& v : j)
      if (v.is_string()) out.push_back(v.get<std::string>());
  return out;
}

}  // namespace

Choices choicesFromJson(const Json& j, Choices c) {
  // Anything but an object leaves the base choices as they were.
  if (!j.is_object()) return c;
  if (auto it = j.find("mapping"); it != j.end()) {
    if (it->is_null()) c.mapping.reset();
    else if (it->is_object()) c.mapping = import::mappingFromJson(*it);
  }
  if (auto it = j.find("includeRepresentative"); it != j.end() && it->is_boolean()) c.includeRepresentative = it->get<bool>();
  if (auto it = j.find("includeUnassigned"); it != j.end() && it->is_boolean()) c.includeUnassigned = it->get<bool>();
  if (auto it = j.find("assignments"); it != j.end() && it->is_object()) {
    // The map is replaced, not merged: an owner missing from the incoming object is lost, so a
    // caller must send all the assignments it wants to keep.
    c.assignments = {};
    // An empty owner gives the donation back to the company.
    for (const auto& [key, owner] : it->items())
      if (owner.is_string() && !owner.get_ref<const std::string&>().empty()) c.assignments[key] = owner.get<std::string>();
  }
  if (auto it = j.find("rounds"); it != j.end()) {
    // An empty array becomes an empty list, which is not the same as null, the value for every
    // round.
    if (it->is_null()) c.rounds.reset();
    else if (it->is_array()) c.rounds = texts(*it);
  }
  if (auto it = j.find("excluded"); it != j.end() && it->is_array()) c.excluded = texts(*it);
  return c;
}

Json toJson(const Choices& c) {
  Json assignments = Json::object();
  for (const auto& [key, owner] : c.assignments) assignments[key] = owner;
  return Json{{"mapping", c.mapping ? import::toJson(*c.mapping) : Json(nullptr)},
              {"includeRepresentative", c.includeRepresentative},
              {"includeUnassigned", c.includeUnassigned},
              {"assignments", assignments},
              {"rounds", c.rounds ? Json(*c.rounds) : Json(nullptr)},
              {"excluded", c.excluded}};
}

import::InterpretOptions interpretOptions(const Choices& c, const engine::PayoutState& state,
                                          const std::vector<std::string>& representatives) {
  import::InterpretOptions o;
  // An unset mapping or rounds is passed on unset.
  o.mapping = c.mapping;
  o.includeRepresentative = c.includeRepresentative;
  o.includeUnassigned = c.includeUnassigned;
  o.assign = c.assignments;
  o.rounds = c.rounds;
  o.exclude = c.excluded;
  o.representatives = representatives;
  // The options are a snapshot of the merges, so they must be built again after an alias changes.
  for (const auto& [from, to] : state.aliases) o.aliases[from] = to;
  o.platform = state.enabled ? state.config.platform : std::string();
  return o;
}

}  // namespace tb::session
