// Every operation takes the books as the page holds them ({meta, payout}:
// the meta as stored text or as a reply gave it, the active payout state as
// text) and answers the books after it: {meta, metaText, payout, changed}.
#include "core/api/workspace_commands.h"

#include "core/api/api.h"
#include "core/cloud/workspaces.h"
#include "core/session/crew_summary.h"

namespace tb::api {
namespace {

cloud::Books booksOf(const Json& a) {
  const auto meta = a.find("meta");
  std::string metaText;
  if (meta != a.end() && meta->is_string()) metaText = meta->get<std::string>();
  else if (meta != a.end() && meta->is_object()) metaText = meta->dump();
  return {cloud::readWorkspaceMeta(metaText), a.value("payout", std::string())};
}

Json booksJson(const cloud::Books& books, bool changed) {
  Json meta = cloud::workspaceMetaJson(books.meta);
  std::string metaText = meta.dump();
  return {{"meta", std::move(meta)}, {"metaText", std::move(metaText)}, {"payout", books.payout}, {"changed", changed}};
}

Json namesOf(const cloud::Books& books) {
  Json names = Json::array();
  for (const auto& w : books.meta.list) names.push_back(w.name);
  return names;
}

using Operation = cloud::Books (*)(const Json& args, cloud::Books books);

void addOperation(std::vector<Command>& out, const char* name, Operation op) {
  out.push_back({name, [op](const Json& a, std::span<const uint8_t>) -> Result<Reply> {
                   const cloud::Books before = booksOf(a);
                   cloud::Books after = op(a, before);
                   const bool changed = cloud::workspaceBundleText(after) != cloud::workspaceBundleText(before);
                   return Reply{booksJson(after, changed), {}};
                 }});
}

}  // namespace

void addWorkspaceCommands(std::vector<Command>& out) {
  // {meta} → the stored meta read defensively (the default meta when missing or damaged).
  addOperation(out, "workspaces.read", [](const Json&, cloud::Books books) { return books; });
  // {meta, payout, id}
  addOperation(out, "workspaces.switch", [](const Json& a, cloud::Books books) {
    return cloud::switchWorkspace(std::move(books), a.value("id", std::string()));
  });
  // {meta, payout, name, now (ms), random (a fraction in [0, 1))}
  addOperation(out, "workspaces.add", [](const Json& a, cloud::Books books) {
    const auto id = cloud::newWorkspaceId(a.value("now", int64_t{0}), a.value("random", 0.0));
    return cloud::addWorkspace(std::move(books), a.value("name", std::string()), id);
  });
  // {meta, payout, id, name}
  addOperation(out, "workspaces.rename", [](const Json& a, cloud::Books books) {
    return cloud::renameWorkspace(std::move(books), a.value("id", std::string()), a.value("name", std::string()));
  });
  // {meta, payout, id}
  addOperation(out, "workspaces.remove", [](const Json& a, cloud::Books books) {
    return cloud::removeWorkspace(std::move(books), a.value("id", std::string()));
  });
  // {meta, payout} → {bundle, count}: every workspace in one text.
  out.push_back({"workspaces.bundle", [](const Json& a, std::span<const uint8_t>) -> Result<Reply> {
                   const cloud::Books books = booksOf(a);
                   return Reply{Json{{"bundle", cloud::workspaceBundleText(books)},
                                     {"count", books.meta.list.size()}},
                                {}};
                 }});
  // {meta, payout, today} → {crews, holdsSettings}: my page's card and records of every workspace.
  out.push_back({"workspaces.crews", [](const Json& a, std::span<const uint8_t>) -> Result<Reply> {
                   const cloud::Books books = booksOf(a);
                   const std::string today = a.value("today", std::string());
                   Json crews = Json::array();
                   const auto all = session::crewsOf(books);
                   for (const auto& crew : all) crews.push_back(session::crewJson(crew, today));
                   return Reply{Json{{"crews", std::move(crews)}, {"holdsSettings", session::holdsSettings(books)}}, {}};
                 }});
  // {bundle} → the books it holds, with the names of its workspaces in order.
  out.push_back({"workspaces.fromBundle", [](const Json& a, std::span<const uint8_t>) -> Result<Reply> {
                   auto books = cloud::parseWorkspaceBundle(a.value("bundle", std::string()));
                   if (!books) return fail(books.error());
                   Json reply = booksJson(*books, true);
                   reply["names"] = namesOf(*books);
                   return Reply{std::move(reply), {}};
                 }});
}

}  // namespace tb::api
