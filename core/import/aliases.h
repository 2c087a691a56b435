// Names that are the same person: a map name → target, kept normalised
// (trimmed, no self-maps, chains followed to their end, circles dropped).
#pragma once
#include <string>
#include <vector>

#include "core/base/json.h"
#include "core/import/types.h"

namespace tb::import {

using Aliases = OrderedMap<std::string>;

Aliases normaliseAliases(const Aliases& aliases);
Aliases mergeAlias(const Aliases& aliases, const std::string& from, const std::string& into);
Aliases splitAlias(const Aliases& aliases, const std::string& name);
// Every name whose entry is the target, in Korean order.
std::vector<std::string> mergedInto(const Aliases& aliases, const std::string& target);

// Defensive reading of a stored map: non-text values are dropped.
Aliases aliasesFromJson(const Json& j);

}  // namespace tb::import
