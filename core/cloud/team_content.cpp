/*
 * Separates a team's bundle into a part for everyone and a private record, and merges them again.
 * Each payout state is itself JSON text inside the bundle, so both directions parse it, change it
 * in place and dump it back. Splitting moves expenses, summaries and the company out into a record
 * keyed by workspace id. Joining first strips the shared states in the same way, then restores
 * items from the record if one was given. Input bundles and the joined result go through the
 * workspace parser, so an unreadable bundle is refused with that parser's error.
 */
#include "core/cloud/team_content.h"

#include "core/base/json.h"
#include "core/cloud/vault_bundle.h"
#include "core/cloud/workspaces.h"

namespace tb::cloud {
namespace {

constexpr std::string_view kNotSplittable = "팀 내용은 작업공간 묶음(v2 · v3 · v4)만 나눌 수 있어요";
constexpr std::string_view kPrivateUnreadable = "대표 전용 내용을 읽지 못했어요";

// Parses without throwing; broken JSON and values that are not objects both give nothing.
std::optional<Json> parseObject(std::string_view text) {
  Json j = Json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return std::nullopt;
  return j;
}

// Numbers, booleans and null count as empty here, just as an empty list, object or string does.
bool nonEmpty(const Json& j) { return (j.is_array() || j.is_object() || j.is_string()) && !j.empty(); }

// The pointer refers into the parent, so it must not be used after the parent is reassigned or the
// key erased.
Json* objectAt(Json& parent, const char* key) {
  auto it = parent.find(key);
  return it != parent.end() && it->is_object() ? &*it : nullptr;
}

// Takes `config.expenses` out of a state-like object, leaving an empty list.
Json takeExpenses(Json& holder) {
  Json* config = objectAt(holder, "config");
  if (!config || !config->contains("expenses")) return nullptr;
  // The value is moved out and an empty list put in its place, so the holder keeps the field. Null
  // is returned when there was nothing worth keeping, which callers read as "store no entry".
  Json taken = std::move((*config)["expenses"]);
  (*config)["expenses"] = Json::array();
  return nonEmpty(taken) ? taken : Json();
}

// Moves every private item out of one payout state; the returned record is
// empty when the state had none.
Json takePrivate(Json& state) {
  // The record mirrors where things came from: "expenses" and "baseline" for the state itself,
  // "profiles" and "profileBaselines" by profile name, "summaries" by final id. putPrivate reads
  // the same keys, so a private item added here must be added there too, or joining loses it.
  Json items = Json::object();
  if (Json e = takeExpenses(state); !e.is_null()) items["expenses"] = std::move(e);
  if (Json* profiles = objectAt(state, "profiles")) {
    Json byProfile = Json::object(), baselines = Json::object();
    for (auto& [name, profile] : profiles->items()) {
      if (!profile.is_object()) continue;
      if (Json e = takeExpenses(profile); !e.is_null()) byProfile[name] = std::move(e);
      // A saved platform's baseline holds expenses too; staff must not get them.
      if (Json* baseline = objectAt(profile, "baseline"))
        if (Json e = takeExpenses(*baseline); !e.is_null()) baselines[name] = std::move(e);
    }
    // Groups are added only when filled, so that an empty record reliably means the state had
    // nothing private.
    if (!byProfile.empty()) items["profiles"] = std::move(byProfile);
    if (!baselines.empty()) items["profileBaselines"] = std::move(baselines);
  }
  if (Json* baseline = objectAt(state, "baseline"))
    if (Json e = takeExpenses(*baseline); !e.is_null()) items["baseline"] = std::move(e);
  if (Json* finals = objectAt(state, "finals")) {
    Json summaries = Json::object();
    for (auto& [id, final] : finals->items()) {
      if (!final.is_object() || !final.contains("summary")) continue;
      Json summary = std::move(final["summary"]);
      // Erased even when the summary is empty and not recorded, so no trace of the field stays in
      // the shared state.
      final.erase("summary");
      if (nonEmpty(summary)) summaries[id] = std::move(summary);
    }
    if (!summaries.empty()) items["summaries"] = std::move(summaries);
  }
  return items;
}

// Creates the config object when it is missing or of another type, so the expenses have somewhere
// to go.
void putExpenses(Json& holder, const Json& expenses) {
  if (!holder.contains("config") || !holder["config"].is_object()) holder["config"] = Json::object();
  holder["config"]["expenses"] = expenses;
}

void putPrivate(Json& state, const Json& items) {
  if (!items.is_object()) return;
  if (auto e = items.find("expenses"); e != items.end()) putExpenses(state, *e);
  // Items return only to profiles that still exist in the state. If the shared part no longer has
  // a profile "A", its recorded expenses are passed over and the profile is not recreated. The
  // summaries below follow the same rule for finals.
  const auto byName = [&](const char* key, auto&& put) {
    auto list = items.find(key);
    Json* profiles = objectAt(state, "profiles");
    if (list == items.end() || !list->is_object() || !profiles) return;
    for (const auto& [name, value] : list->items())
      if (auto p = profiles->find(name); p != profiles->end() && p->is_object()) put(*p, value);
  };
  byName("profiles", [](Json& profile, const Json& e) { putExpenses(profile, e); });
  byName("profileBaselines", [](Json& profile, const Json& e) {
    if (Json* baseline = objectAt(profile, "baseline")) putExpenses(*baseline, e);
  });
  if (auto e = items.find("baseline"); e != items.end())
    if (Json* baseline = objectAt(state, "baseline")) putExpenses(*baseline, *e);
  if (auto s = items.find("summaries"); s != items.end() && s->is_object())
    if (Json* finals = objectAt(state, "finals"))
      for (const auto& [id, summary] : s->items())
        if (auto f = finals->find(id); f != finals->end() && f->is_object()) (*f)["summary"] = summary;
}

Json bundleOf(const Json& from, Json states, const Json& company, const Json& memory) {
  // The highest part present decides the version: memory gives 4 even without a company, a company
  // alone gives 3, neither gives 2. A v3 bundle with a company is therefore shared as v2 and
  // becomes v3 again when joined with its private record.
  const int v = !memory.is_null() ? 4 : !company.is_null() ? 3 : 2;
  // The source is const, so "active" and "list" must already exist in it; a const lookup cannot
  // add a missing key.
  Json out = {{"v", v}, {"active", from["active"]}, {"list", from["list"]}, {"states", std::move(states)}};
  if (!company.is_null()) out["company"] = company;
  if (!memory.is_null()) out["memory"] = memory;
  return out;
}

// An absent field and an empty one both become null, which bundleOf takes as a reason to leave the
// field out.
Json fieldOr(const Json& o, const char* key) {
  auto it = o.find(key);
  return it != o.end() && nonEmpty(*it) ? *it : Json();
}

}  // namespace

Result<TeamTexts> splitTeamBundle(std::string_view bundleText) {
  const auto bundle = parseObject(bundleText);
  if (!bundle) return fail(std::string(kNotSplittable));
  const auto v = bundle->find("v");
  const auto states = bundle->find("states");
  if (v == bundle->end() || !v->is_number_integer() || v->get<int64_t>() < 2 || v->get<int64_t>() > 4 ||
      states == bundle->end() || !states->is_object())
    return fail(std::string(kNotSplittable));
  if (auto readable = parseWorkspaceBundle(bundleText); !readable) return fail(readable.error());
  Json shared = Json::object(), privateStates = Json::object();
  for (const auto& [id, text] : states->items()) {
    auto state = parseObject(text.get<std::string>());
    // A state that does not read has nothing anyone could open; it travels as the default.
    if (!state) {
      shared[id] = "";
      continue;
    }
    Json items = takePrivate(*state);
    // Must follow takePrivate: dumping earlier would write the private items into the text every
    // member opens.
    shared[id] = state->dump();
    if (!items.empty()) privateStates[id] = std::move(items);
  }
  const bool v4 = v->get<int64_t>() == 4;
  const Json memory = v4 ? fieldOr(*bundle, "memory") : Json();
  const Json company = v->get<int64_t>() >= 3 ? fieldOr(*bundle, "company") : Json();
  // Private records have version numbers of their own: 2 when a company is included, 1 when only
  // states are. An id with no private items has no entry.
  Json privateRecord = {{"v", company.is_null() ? 1 : 2}, {"states", std::move(privateStates)}};
  if (!company.is_null()) privateRecord["company"] = company;
  return TeamTexts{bundleOf(*bundle, std::move(shared), Json(), memory).dump(), privateRecord.dump()};
}

Result<std::string> joinTeamBundle(std::string_view sharedText, const std::optional<std::string>& privateText) {
  if (auto readable = parseWorkspaceBundle(sharedText); !readable) return fail(readable.error());
  const Json shared = Json::parse(sharedText);
  Json record;
  if (privateText) {
    auto parsed = parseObject(*privateText);
    // Indexing a mutable object adds null for a missing key, so an absent "v" or "states" fails
    // these type tests instead of throwing.
    if (!parsed || !(*parsed)["v"].is_number_integer() || ((*parsed)["v"] != 1 && (*parsed)["v"] != 2) ||
        !(*parsed)["states"].is_object())
      return fail(std::string(kPrivateUnreadable));
    record = std::move(*parsed);
  }
  const int64_t version = shared["v"].is_number_integer() ? shared["v"].get<int64_t>() : 1;
  if (version == 1) return std::string(sharedText);
  Json states = Json::object();
  for (const auto& [id, text] : shared["states"].items()) {
    auto state = parseObject(text.get<std::string>());
    if (!state) {
      states[id] = text;
      continue;
    }
    // The return value is dropped on purpose: private items found in the shared text are
    // discarded, and only the record may supply them. Without a record the expense lists stay
    // empty.
    takePrivate(*state);
    if (!record.is_null())
      if (auto items = record["states"].find(id); items != record["states"].end()) putPrivate(*state, *items);
    states[id] = state->dump();
  }
  // The company comes from the private record alone; one present in the shared text is not copied.
  const Json company = !record.is_null() && record["v"] == 2 ? fieldOr(record, "company") : Json();
  const Json memory = version == 4 ? fieldOr(shared, "memory") : Json();
  std::string joined = bundleOf(shared, std::move(states), company, memory).dump();
  if (auto readable = parseWorkspaceBundle(joined); !readable) return fail(readable.error());
  return joined;
}

}  // namespace tb::cloud
