/*
 * Wraps a single payout text as a bundle, and pulls the active workspace's payout text out of a
 * bundle of version 1 to 4. Reading checks the structure needed for the lookup before using it.
 * Text that is no JSON object is called unreadable, while an unknown version or a wrong shape asks
 * the user to update the app. The vault's own format number is checked separately from the bundle
 * version.
 */
#include "core/cloud/vault_bundle.h"

#include "core/base/json.h"

namespace tb::cloud {
namespace {

constexpr std::string_view kUnreadable = "보관함 내용을 읽지 못했어요";

// Used only in the refusal text: a string appears without quotes and other values as JSON, so 5
// shows as "v5".
std::string versionText(const Json& bundle) {
  const auto v = bundle.find("v");
  if (v == bundle.end()) return "undefined";
  return v->is_string() ? v->get<std::string>() : v->dump();
}

// Presence is tested before each lookup because indexing a const object needs the key to exist.
bool validList(const Json& list) {
  if (!list.is_array() || list.empty()) return false;
  for (const auto& e : list)
    if (!e.is_object() || !e.contains("id") || !e["id"].is_string() || !e.contains("name") || !e["name"].is_string())
      return false;
  return true;
}

// Relies on validList having passed, since it reads "id" without checking.
bool listHas(const Json& list, const std::string& id) {
  for (const auto& e : list)
    if (e["id"] == id) return true;
  return false;
}

}  // namespace

// The payout goes in as a JSON string, not a nested object, so its text comes back exactly as
// given.
std::string singleBookBundle(std::string_view payoutText) {
  Json bundle = {{"v", 2},
                 {"active", "main"},
                 {"list", Json::array({Json{{"id", "main"}, {"name", "기본"}}})},
                 {"states", Json{{"main", std::string(payoutText)}}}};
  return bundle.dump();
}

Result<std::string> activePayoutOf(std::string_view bundleText) {
  Json bundle;
  try {
    bundle = Json::parse(bundleText);
  } catch (const Json::exception&) {  // not JSON, or a number past any double
    return fail(std::string(kUnreadable));
  }
  const auto refuse = [&] {
    return fail("이 버전이 읽지 못하는 보관함 내용이에요 (v" + versionText(bundle) + "). 앱을 새 버전으로 바꿔 주세요");
  };
  if (!bundle.is_object()) return fail(std::string(kUnreadable));
  const auto v = bundle.find("v");
  if (v == bundle.end() || !v->is_number_integer()) return refuse();
  const auto version = v->get<int64_t>();
  if (version == 1) {
    const auto payout = bundle.find("payout");
    if (payout == bundle.end() || !payout->is_string()) return refuse();
    return payout->get<std::string>();
  }
  if (version < 2 || version > 4) return refuse();
  const auto list = bundle.find("list"), active = bundle.find("active"), states = bundle.find("states");
  if (list == bundle.end() || !validList(*list) || active == bundle.end() || !active->is_string() ||
      !listHas(*list, active->get<std::string>()) || states == bundle.end() || !states->is_object())
    return refuse();
  // One state that is not a string refuses the whole bundle, even if the active one is fine.
  for (const auto& [id, state] : states->items())
    if (!state.is_string()) return refuse();
  // A listed workspace without a saved state is not an error; it yields an empty text.
  const auto mine = states->find(active->get<std::string>());
  return mine == states->end() ? std::string() : mine->get<std::string>();
}

Result<bool> checkVaultFormat(const Json& format) {
  // Both known formats pass; a null format is worded as "undefined" in the refusal.
  if (format == 1 || format == 2) return true;
  return fail("이 버전이 읽지 못하는 보관함 형식이에요 (형식 " + (format.is_null() ? std::string("undefined") : format.dump()) +
              "). 앱을 새 버전으로 바꿔 주세요");
}

}  // namespace tb::cloud
