/*
 * Holds the books of several workspaces as one value: the open one's payout text sits in
 * Books::payout, the others' wait in meta.others by id, and switching swaps the two places. Adding
 * a workspace and removing the open one go through that same switch, so the open id stays out of
 * the map. The books leave either as the stored meta, which lacks the open payout, or as a bundle
 * with the states in one map. On reading, a bad meta gives the defaults, while a bad bundle is
 * refused with a message.
 */
#include "core/cloud/workspaces.h"

#include <algorithm>
#include <cmath>

#include "core/cloud/memory_list.h"
#include "core/engine/company_profile.h"
#include "core/text/unicode.h"

namespace tb::cloud {
namespace {

constexpr std::string_view kUnreadable = "보관함 내용을 읽지 못했어요";
constexpr std::string_view kDigits = "0123456789abcdefghijklmnopqrstuvwxyz";
constexpr int kIdRandomDigits = 4;

bool hasText(const Json& o, const char* key) {
  const auto v = o.find(key);
  return v != o.end() && v->is_string();
}

// A non-empty array of objects each with a text id and name.
bool readList(const Json& value, std::vector<Workspace>& out) {
  // An empty list fails too, since readWorkspaceMeta falls back to the first entry.
  if (!value.is_array() || value.empty()) return false;
  std::vector<Workspace> list;
  for (const auto& e : value) {
    if (!e.is_object() || !hasText(e, "id") || !hasText(e, "name")) return false;
    list.push_back({e["id"].get<std::string>(), e["name"].get<std::string>()});
  }
  // The output is written only here, so a failed read leaves the caller's list as it was.
  out = std::move(list);
  return true;
}

bool listHas(const std::vector<Workspace>& list, std::string_view id) {
  return std::any_of(list.begin(), list.end(), [&](const Workspace& w) { return w.id == id; });
}

Json normaliseCompany(const Json& value) {
  auto profile = engine::readCompanyProfile(value);
  return profile ? engine::toJson(*profile) : Json(nullptr);
}

Json listJson(const std::vector<Workspace>& list) {
  Json out = Json::array();
  for (const auto& w : list) out.push_back(Json{{"id", w.id}, {"name", w.name}});
  return out;
}

std::string base36(int64_t n) {
  if (n <= 0) return "0";
  std::string out;
  // Remainders come lowest digit first, so each goes to the front: 1296 gives 0, 0, 1 and reads
  // "100".
  for (; n > 0; n /= 36) out.insert(out.begin(), kDigits[static_cast<size_t>(n % 36)]);
  return out;
}

// The digits after "0." of the fraction's base-36 form, as many as asked.
std::string fractionDigits(double fraction, int count) {
  std::string out;
  double rest = fraction - std::floor(fraction);
  // Stops once nothing is left, so the result can be shorter than count: 0.5 × 36 is exactly 18,
  // giving just "i".
  for (int i = 0; i < count && rest > 0; ++i) {
    rest *= 36;
    const double digit = std::floor(rest);
    out += kDigits[static_cast<size_t>(std::clamp(digit, 0.0, 35.0))];
    rest -= digit;
  }
  return out;
}

std::string versionText(const Json& bundle) {
  const auto v = bundle.find("v");
  if (v == bundle.end()) return "undefined";
  return v->is_string() ? v->get<std::string>() : v->dump();
}

}  // namespace

WorkspaceMeta readWorkspaceMeta(std::string_view text) {
  WorkspaceMeta meta;
  if (text.empty()) return meta;
  const Json value = Json::parse(text, nullptr, false);
  if (!value.is_object()) return WorkspaceMeta{};
  const auto list = value.find("list");
  if (list == value.end() || !readList(*list, meta.list)) return WorkspaceMeta{};
  const auto active = value.find("active");
  // An unknown or missing active id falls back to the first entry. This has to be settled before
  // others is read, where the active id's entry is skipped.
  meta.active = active != value.end() && active->is_string() && listHas(meta.list, active->get<std::string>())
                    ? active->get<std::string>()
                    : meta.list.front().id;
  if (const auto others = value.find("others"); others != value.end() && others->is_object())
    for (const auto& [id, state] : others->items())
      if (state.is_string() && id != meta.active && listHas(meta.list, id)) meta.others[id] = state;
  if (const auto company = value.find("company"); company != value.end()) meta.company = normaliseCompany(*company);
  if (const auto memory = value.find("memory"); memory != value.end()) meta.memory = normaliseMemory(*memory);
  return meta;
}

Json workspaceMetaJson(const WorkspaceMeta& meta) {
  Json out = {{"active", meta.active}, {"list", listJson(meta.list)}, {"others", meta.others}};
  if (!meta.company.is_null()) out["company"] = meta.company;
  if (!meta.memory.is_null()) out["memory"] = meta.memory;
  return out;
}

std::string newWorkspaceId(int64_t nowMs, double random) {
  return "w" + base36(nowMs) + fractionDigits(random, kIdRandomDigits);
}

Books switchWorkspace(Books books, const std::string& id) {
  auto& meta = books.meta;
  if (id == meta.active || !listHas(meta.list, id)) return books;
  // The outgoing text is stored before payout is overwritten, and before the lookup, as an
  // insertion may invalidate iterators. With A open holding "a" and others {B: "b"}, opening B
  // leaves payout "b" and others {A: "a"}.
  meta.others[meta.active] = books.payout;
  const auto target = meta.others.find(id);
  books.payout = target == meta.others.end() ? std::string() : target->get<std::string>();
  if (target != meta.others.end()) meta.others.erase(target);
  meta.active = id;
  return books;
}

Books addWorkspace(Books books, std::string_view name, const std::string& id) {
  if (id.empty() || listHas(books.meta.list, id)) return books;
  std::string trimmed = text::jsTrim(name);
  if (trimmed.empty()) trimmed = "작업공간 " + std::to_string(books.meta.list.size() + 1);
  books.meta.list.push_back({id, std::move(trimmed)});
  return switchWorkspace(std::move(books), id);
}

Books renameWorkspace(Books books, const std::string& id, std::string_view name) {
  std::string trimmed = text::jsTrim(name);
  if (trimmed.empty()) return books;
  for (auto& w : books.meta.list)
    if (w.id == id) w.name = trimmed;
  return books;
}

Books removeWorkspace(Books books, const std::string& id) {
  auto& list = books.meta.list;
  if (list.size() < 2 || !listHas(list, id)) return books;
  if (id == books.meta.active) {
    const auto other = std::find_if(list.begin(), list.end(), [&](const Workspace& w) { return w.id != id; });
    // Loads the next workspace's payout before the open one goes. Moving the books hands over the
    // list's storage without shifting its elements, so the reference to other->id still reads the
    // same string inside the call.
    books = switchWorkspace(std::move(books), other->id);
  }
  // If the open workspace is being removed, the switch has just stored its text here.
  books.meta.others.erase(id);
  std::erase_if(books.meta.list, [&](const Workspace& w) { return w.id == id; });
  return books;
}

std::string workspaceBundleText(const Books& books) {
  const auto& meta = books.meta;
  Json states = Json::object();
  // States follow the list's order, the active one in its place.
  for (const auto& w : meta.list) {
    if (w.id == meta.active) states[w.id] = books.payout;
    else if (const auto s = meta.others.find(w.id); s != meta.others.end()) states[w.id] = *s;
  }
  // The lowest version whose reader takes the parts present: memory needs 4 even without a
  // company, a company alone needs 3.
  const int v = !meta.memory.is_null() ? 4 : !meta.company.is_null() ? 3 : 2;
  Json bundle = {{"v", v}, {"active", meta.active}, {"list", listJson(meta.list)}, {"states", std::move(states)}};
  if (!meta.company.is_null()) bundle["company"] = meta.company;
  if (!meta.memory.is_null()) bundle["memory"] = meta.memory;
  return bundle.dump();
}

Result<Books> parseWorkspaceBundle(std::string_view text) {
  const Json bundle = Json::parse(text, nullptr, false);
  if (bundle.is_discarded()) return fail(std::string(kUnreadable));
  const auto refuse = [&] {
    return fail("이 버전이 읽지 못하는 보관함 내용이에요 (v" + (bundle.is_object() ? versionText(bundle) : "undefined") +
                "). 앱을 새 버전으로 바꿔 주세요");
  };
  if (!bundle.is_object()) return refuse();
  const auto v = bundle.find("v");
  // Anything but a JSON integer counts as 0 and is refused: 2.5 fails, and the message still shows
  // it as v2.5.
  const int64_t version = v != bundle.end() && v->is_number_integer() ? v->get<int64_t>() : 0;
  Books books;
  if (version == 1) {
    if (!hasText(bundle, "payout")) return refuse();
    books.payout = bundle["payout"].get<std::string>();
    return books;
  }
  if (version < 2 || version > 4) return refuse();
  auto& meta = books.meta;
  const auto list = bundle.find("list"), states = bundle.find("states");
  // Stricter than readWorkspaceMeta: an active id outside the list refuses the bundle instead of
  // falling back to the first entry.
  if (list == bundle.end() || !readList(*list, meta.list) || !hasText(bundle, "active") ||
      !listHas(meta.list, bundle["active"].get<std::string>()) || states == bundle.end() || !states->is_object())
    return refuse();
  // A state that is not text refuses the bundle even under an id outside the list; text under such
  // an id is merely dropped by the next loop.
  for (const auto& [id, state] : states->items())
    if (!state.is_string()) return refuse();
  meta.active = bundle["active"].get<std::string>();
  for (const auto& [id, state] : states->items()) {
    if (id == meta.active) books.payout = state.get<std::string>();
    else if (listHas(meta.list, id)) meta.others[id] = state;
  }
  // Parts newer than the stated version are ignored, so a company in a version 2 bundle is not
  // read.
  if (version >= 3 && bundle.contains("company")) meta.company = normaliseCompany(bundle["company"]);
  if (version >= 4 && bundle.contains("memory")) meta.memory = normaliseMemory(bundle["memory"]);
  return books;
}

}  // namespace tb::cloud
