// Several settlement books side by side: the workspace meta kept on this
// machine (the list, the active id, the other workspaces' payout states and
// what they share), its operations, and the workspace bundle in which all of
// them travel to the vault, a team or a settings file.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/json.h"
#include "core/base/result.h"

namespace tb::cloud {

inline constexpr std::string_view kMainWorkspaceId = "main";
inline constexpr std::string_view kMainWorkspaceName = "기본";

struct Workspace {
  std::string id, name;
};

struct WorkspaceMeta {
  std::string active{kMainWorkspaceId};
  std::vector<Workspace> list{{std::string(kMainWorkspaceId), std::string(kMainWorkspaceName)}};
  Json others = Json::object();  // workspace id → payout state text; never the active one
  Json company;                  // normalised company profile, null when empty
  Json memory;                   // normalised memory list, null when empty
};

// The meta and the active workspace's payout state text ("" reads as the
// default state): everything the books hold.
struct Books {
  WorkspaceMeta meta;
  std::string payout;
};

// A stored meta read defensively: anything unreadable gives the default meta.
WorkspaceMeta readWorkspaceMeta(std::string_view text);
// The stored form: active, list, others, then company and memory when present.
Json workspaceMetaJson(const WorkspaceMeta& meta);

// "w" + the time in base 36 + four base-36 digits of the random fraction.
std::string newWorkspaceId(int64_t nowMs, double random);

// Each operation returns the books after it; a refused one returns them unchanged.
Books switchWorkspace(Books books, const std::string& id);
// Appends (a blank name becomes "작업공간 {n}") and opens it.
Books addWorkspace(Books books, std::string_view name, const std::string& id);
Books renameWorkspace(Books books, const std::string& id, std::string_view name);
// Refused for the only workspace or an unknown id; the active one gives way to
// the first other in list order.
Books removeWorkspace(Books books, const std::string& id);

// The bundle text: v, active, list, states, then company and memory when present.
std::string workspaceBundleText(const Books& books);
// The books a bundle holds (version 1 holds a single "기본"), or the refusal
// in the operator's words.
Result<Books> parseWorkspaceBundle(std::string_view text);

}  // namespace tb::cloud
