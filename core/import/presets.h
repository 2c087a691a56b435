// Column presets: the built-in layouts and the operator's saved mappings.
// The list itself is kept by the interface (member storage or memory).
#pragma once
#include <string>
#include <vector>

#include "core/base/json.h"
#include "core/import/types.h"

namespace tb::import {

struct ColumnPreset {
  std::string id;
  std::string name;
  RoleMapping mapping;
};

std::vector<ColumnPreset> builtInPresets();
// Built-ins that no saved preset replaces (same id), then the saved ones.
std::vector<ColumnPreset> presetList(const std::vector<ColumnPreset>& saved);
// Appends "u{n}-{name without spaces, first 12 characters}".
std::vector<ColumnPreset> savePreset(const std::vector<ColumnPreset>& saved, const std::string& name,
                                     const RoleMapping& mapping);

std::vector<ColumnPreset> presetsFromJson(const Json& j);
Json toJson(const std::vector<ColumnPreset>& presets);

}  // namespace tb::import
