/*
 * Keeps a name map flat, so one lookup gives a name's final target. Merging normalises the map,
 * adds the new entry and normalises again, while splitting and listing work on the map as given
 * and rely on it being flat already.
 */
#include "core/import/aliases.h"

#include <algorithm>
#include <unordered_set>

#include "core/text/unicode.h"

namespace tb::import {

Aliases normaliseAliases(const Aliases& in) {
  Aliases trimmed;
  for (const auto& [k, v] : in) {
    std::string key = text::jsTrim(k), value = text::jsTrim(v);
    if (key.empty() || value.empty() || key == value) continue;
    trimmed[key] = value;
  }
  // Targets are followed through the finished trimmed map, so entry order does not matter: a→b,
  // b→c gives a→c and b→c.
  Aliases out;
  for (const auto& [key, first] : trimmed) {
    std::unordered_set<std::string> seen{key};
    std::string end = first;
    bool circle = false;
    while (const std::string* next = trimmed.find(end)) {
      // A name met twice means the chain never ends. With a→b and b→a both entries are dropped,
      // and so is c→a, which leads into the circle.
      if (!seen.insert(end).second) {
        circle = true;
        break;
      }
      end = *next;
    }
    if (circle || seen.count(end) || end == key) continue;
    out[key] = end;
  }
  return out;
}

Aliases mergeAlias(const Aliases& aliases, const std::string& fromIn, const std::string& intoIn) {
  const std::string from = text::jsTrim(fromIn), into = text::jsTrim(intoIn);
  if (from.empty() || into.empty() || from == into) return aliases;
  const Aliases normal = normaliseAliases(aliases);
  const std::string* resolved = normal.find(into);
  const std::string target = resolved ? *resolved : into;
  // With a→b stored, merging b into a resolves the target back to b, so the map is returned as it
  // came, not normalised.
  if (target == from) return aliases;
  Aliases out;
  for (const auto& [k, v] : normal) out[k] = v == from ? target : v;
  out[from] = target;
  return normaliseAliases(out);
}

Aliases splitAlias(const Aliases& aliases, const std::string& name) {
  Aliases out = aliases;
  out.erase(text::jsTrim(name));
  return out;
}

std::vector<std::string> mergedInto(const Aliases& aliases, const std::string& target) {
  std::vector<std::string> names;
  for (const auto& [k, v] : aliases)
    if (v == target) names.push_back(k);
  std::vector<std::string> out;
  for (size_t i : text::koSortOrder(names)) out.push_back(names[i]);
  return out;
}

Aliases aliasesFromJson(const Json& j) {
  Aliases out;
  if (!j.is_object()) return out;
  for (const auto& [k, v] : j.items())
    if (v.is_string()) out[k] = v.get<std::string>();
  return out;
}

}  // namespace tb::import
