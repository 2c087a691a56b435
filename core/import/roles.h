// Giving every column a role: the known export layouts by their exact
// header names, else one expression rule per role, first header first.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/json.h"
#include "core/import/types.h"

namespace tb::import {

// The header that carries a row's round; always passthrough.
inline constexpr std::string_view kRoundHeader = "회차";

struct KnownLayout {
  std::string_view id;    // "panda", "weflab", "streamdonate"
  std::string_view name;  // the preset's display name
  std::vector<std::pair<std::string_view, Role>> columns;
};

const std::vector<KnownLayout>& knownLayouts();

RoleMapping detectRoles(const std::vector<std::string>& headers);

// The header takes the role; another header holding the same role (other
// than passthrough and ignore) becomes passthrough.
RoleMapping setRole(const RoleMapping& mapping, const std::string& header, Role role);

// A mapping sent as JSON (header → role name); unknown roles are dropped.
RoleMapping mappingFromJson(const Json& j);

Role roleOf(const RoleMapping& mapping, const std::string& header);

// The first column holding each role (positions into headers).
struct CoreColumns {
  std::optional<size_t> group, subject, amount, timestamp, source;
};
CoreColumns coreColumns(const std::vector<std::string>& headers);
std::optional<size_t> firstColumnWithRole(const std::vector<std::string>& headers, const RoleMapping& mapping,
                                          Role role);

// The sentence under the mapping editor: 「참여BJ」별로 나눠서, 후원자마다 …
std::string mappingSummary(const RoleMapping& mapping);

}  // namespace tb::import
