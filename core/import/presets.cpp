/*
 * Builds, merges and stores column presets without keeping any state: each function takes a list
 * and returns a new one. Built-in presets are made afresh from the known layouts, presetList puts
 * them before the saved ones, and savePreset returns the extended list for the caller to keep. The
 * JSON pair carries the same three fields in both directions.
 */
#include "core/import/presets.h"

#include <algorithm>

#include "core/import/roles.h"
#include "core/text/pattern.h"

namespace tb::import {
namespace {

// Characters of the name kept in a saved preset's id.
constexpr size_t kIdNameChars = 12;

// Steps by the length each lead byte announces, so a character is not cut in half: 12 Hangul
// syllables keep 36 bytes. The final min covers a last character whose bytes end early.
std::string firstCodePoints(const std::string& s, size_t n) {
  size_t i = 0, count = 0;
  while (i < s.size() && count < n) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    i += c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    ++count;
  }
  return s.substr(0, std::min(i, s.size()));
}

}  // namespace

std::vector<ColumnPreset> builtInPresets() {
  std::vector<ColumnPreset> out;
  for (const auto& layout : knownLayouts()) {
    ColumnPreset p{std::string(layout.id), std::string(layout.name), {}};
    for (const auto& [header, role] : layout.columns) p.mapping[std::string(header)] = role;
    out.push_back(std::move(p));
  }
  return out;
}

std::vector<ColumnPreset> presetList(const std::vector<ColumnPreset>& saved) {
  std::vector<ColumnPreset> out;
  // Moving out of p is fine, as the list was built for this loop alone.
  for (auto& p : builtInPresets())
    if (std::none_of(saved.begin(), saved.end(), [&](const ColumnPreset& s) { return s.id == p.id; }))
      out.push_back(std::move(p));
  out.insert(out.end(), saved.begin(), saved.end());
  return out;
}

std::vector<ColumnPreset> savePreset(const std::vector<ColumnPreset>& saved, const std::string& name,
                                     const RoleMapping& mapping) {
  static const text::Pattern kSpaces("\\s+");
  std::vector<ColumnPreset> out = saved;
  const std::string compact = kSpaces.replaceAll(name, "");
  // With two presets saved, "My Layout" gets the id "u3-MyLayout", while its name keeps the space.
  out.push_back({"u" + std::to_string(saved.size() + 1) + "-" + firstCodePoints(compact, kIdNameChars), name, mapping});
  return out;
}

std::vector<ColumnPreset> presetsFromJson(const Json& j) {
  std::vector<ColumnPreset> out;
  if (!j.is_array()) return out;
  for (const auto& p : j) {
    // An entry without a string id is dropped, since presetList matches by id; a missing name or
    // mapping keeps the entry, with an empty name or a null mapping to parse.
    if (!p.is_object() || !p.contains("id") || !p["id"].is_string()) continue;
    const std::string name = p.contains("name") && p["name"].is_string() ? p["name"].get<std::string>() : "";
    out.push_back({p["id"].get<std::string>(), name, mappingFromJson(p.contains("mapping") ? p["mapping"] : Json())});
  }
  return out;
}

Json toJson(const std::vector<ColumnPreset>& presets) {
  Json out = Json::array();
  for (const auto& p : presets) out.push_back({{"id", p.id}, {"name", p.name}, {"mapping", toJson(p.mapping)}});
  return out;
}

}  // namespace tb::import
