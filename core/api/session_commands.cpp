// The settle screen's commands: a session opened on picked files keeps them
// in the core; choices and edits come back with the new derived data; the
// export writes the bundle from the kept files.
#include "core/api/api.h"
#include "core/api/interpretation_reply.h"
#include "core/api/picked_files.h"
#include "core/api/season_inputs.h"
#include "core/api/settled_season.h"
#include "core/engine/accounts.h"
#include "core/engine/pay_schedule.h"
#include "core/engine/stored_fields.h"
#include "core/import/reply_json.h"
#include "core/format/korean.h"
#include "core/outputs/export_progress.h"
#include "core/outputs/file_names.h"
#include "core/outputs/transfer_explanation.h"
#include "core/session/account_paste_sheet.h"
#include "core/session/edits.h"
#include "core/session/mark_edits.h"
#include "core/session/overview_of.h"
#include "core/session/pay_cards.h"
#include "core/session/payment_lists.h"
#include "core/session/session_store.h"
#include "core/session/streamer_sheet.h"
#include "core/session/transfer_list.h"

namespace tb::api {
namespace {

using session::Session;

constexpr const char* kNoSession = "불러온 파일이 없어요. 파일을 다시 올려 주세요.";

// A missing id, one that is not an integer and one the store does not know all end in the same
// message. The pointer leads to the stored session itself, so what a command changes through it is
// there for the next call.
Result<Session*> sessionArg(const Json& args) {
  auto it = args.find("session");
  Session* s = it != args.end() && it->is_number_integer() ? session::findSession(it->get<int64_t>()) : nullptr;
  if (!s) return fail(kNoSession);
  return s;
}

// The page's date, when it sends one, is the session's "today" from now on.
void takeToday(Session& s, const Json& args) {
  if (auto today = args.find("today"); today != args.end() && today->is_string()) s.inputs.today = today->get<std::string>();
}

// The agency link checks need the page's clock ("nowMs") and whether its
// vault is open ("vaultOpen"); without a clock links are not looked at.
std::optional<session::LinkClock> linkClockArg(const Json& args) {
  auto now = args.find("nowMs");
  if (now == args.end() || !now->is_number_integer()) return std::nullopt;
  session::LinkClock clock;
  clock.nowMs = now->get<int64_t>();
  auto open = args.find("vaultOpen");
  clock.vaultOpen = open != args.end() && open->is_boolean() && open->get<bool>();
  return clock;
}

// Besides the clock: "linksRefreshing" and "linkRefreshError" for the page's
// refresh of stale links, and "teamWrites" {writes:[{email,at}], error, me}
// in a team workspace.
session::CheckListRequest checkListArg(const Json& args) {
  session::CheckListRequest request;
  request.links = linkClockArg(args);
  request.linksRefreshing = engine::stored::isTrue(args, "linksRefreshing");
  request.linkRefreshError = engine::stored::text(args, "linkRefreshError");
  const Json* log = engine::stored::member(args, "teamWrites");
  if (!log || !log->is_object()) return request;
  analysis::TeamWriteLog writes;
  writes.error = engine::stored::text(*log, "error");
  writes.me = engine::stored::text(*log, "me");
  if (const Json* list = engine::stored::member(*log, "writes"); list && list->is_array())
    for (const auto& w : *list) writes.writes.push_back({engine::stored::text(w, "email"), engine::stored::text(w, "at")});
  request.teamWrites = std::move(writes);
  return request;
}

Json autoPlatformJson(const Session& s) {
  if (!s.autoPlatform) return nullptr;
  return Json{{"from", s.autoPlatform->from}, {"to", s.autoPlatform->to}};
}

// {"key":<json text>,…} from parts already written as JSON text.
std::string objectText(std::initializer_list<std::pair<const char*, std::string>> parts) {
  // Starts at length 1, the brace, so the comma test below is false only for the first part: two
  // parts a and b give {"a":1,"b":2}. Keys are written without escaping, so they must be plain
  // literals, and each part must be complete JSON text.
  std::string out = "{";
  for (const auto& [key, json] : parts) {
    if (out.size() > 1) out += ',';
    out += '"';
    out += key;
    out += "\":";
    out += json;
  }
  return out + "}";
}

// With "unassignedPage": n the interpretation goes out without its row notes
// and with only the first n donations without a BJ (the page draws them a few
// at a time and asks for the next with session.unassigned), plus their total:
// a season's lists are megabytes the page would otherwise copy on every choice.
std::string computedText(const Session& s, const Json& args) {
  if (!s.derived.computed) return "null";
  auto page = args.find("unassignedPage");
  if (page == args.end() || !page->is_number_unsigned()) return s.derived.computedJson;
  return pagedInterpretation(s.derived.pagedJson, s.derived.pagedSpots, s.derived.computed->unassigned,
                             page->get<size_t>());
}

Result<Reply> sessionOpen(const Json& args, std::span<const uint8_t> input) {
  std::vector<import::PickedFile> picked;
  if (auto it = args.find("files"); it != args.end() && it->is_array() && !it->empty()) {
    auto files = pickedFilesArg(args, input);
    if (!files) return fail(files.error());
    picked = std::move(files).value();
  }
  auto opened = session::openSession(picked, stateArg(args), session::choicesFromJson(args.value("choices", Json::object())),
                                     args.value("today", std::string()));
  if (!opened) return fail(opened.error());
  const int64_t id = session::keepSession(std::move(opened).value());
  const Session& s = *session::findSession(id);
  Reply reply;
  reply.valueJson = objectText({{"session", std::to_string(id)},
                                {"imported", s.files ? s.files->reportJson : "null"},
                                {"computed", computedText(s, args)},
                                {"state", engine::toJson(s.inputs.state).dump()},
                                {"autoPlatform", autoPlatformJson(s).dump()},
                                {"view", session::viewOf(s).dump()}});
  return reply;
}

Result<Reply> sessionChoose(const Json& args, std::span<const uint8_t>) {
  auto s = sessionArg(args);
  if (!s) return fail(s.error());
  Session& session = **s;
  session.inputs.choices = session::choicesFromJson(args.value("choices", Json::object()), session.inputs.choices);
  session::refresh(session);
  Reply reply;
  reply.valueJson = objectText({{"computed", computedText(session, args)}, {"view", session::viewOf(session).dump()}});
  return reply;
}

// A page of the donations without a BJ: {"total", "entries"}.
Result<Reply> sessionUnassigned(const Json& args, std::span<const uint8_t>) {
  auto s = sessionArg(args);
  if (!s) return fail(s.error());
  const auto& computed = (*s)->derived.computed;
  if (!computed) return fail("파일을 계산하지 못해 주인 없는 후원을 보여 드릴 수 없어요.");
  auto count = [&](const char* key, size_t fallback) {
    auto it = args.find(key);
    return it != args.end() && it->is_number_unsigned() ? it->get<size_t>() : fallback;
  };
  std::string entries;
  import::writeUnassigned(entries, computed->unassigned, count("offset", 0), count("limit", 50));
  Reply reply;
  reply.valueJson = objectText({{"total", std::to_string(computed->unassigned.size())}, {"entries", entries}});
  return reply;
}

Result<Reply> sessionEdit(const Json& args, std::span<const uint8_t>) {
  auto s = sessionArg(args);
  if (!s) return fail(s.error());
  Session& session = **s;
  // The context describes the session as it stands before the edit: its file, its groups, its
  // payout and its period.
  session::EditContext context;
  context.hasFile = session.files != nullptr;
  if (session.files) context.fileSeason = session.files->fileSeason;
  auto computed = session.derived.computed;
  // Holds its own copy of the interpretation handle rather than a reference to the session. True
  // only for a representative or unassigned group; a name found in no group, or no interpretation
  // at all, gives false.
  context.noShare = [computed](const std::string& name) {
    if (!computed) return false;
    for (const auto& g : computed->result.groups)
      if (g.name == name) return g.isRepresentative || g.isUnassigned;
    return false;
  };
  // Points into the session's derived data, so the context is used up before refresh renews that
  // data.
  if (session.derived.settled.payout) context.result = &*session.derived.settled.payout;
  context.period = session::periodOf(session);
  auto edited = session::applyEdit(session.inputs, args.value("edit", Json(nullptr)), context);
  // On failure it returns before the inputs are assigned or anything is refreshed.
  if (!edited) return fail(edited.error());
  session.inputs = std::move(edited).value();
  session::refresh(session);
  // The state goes back with the view because an edit can change it; sessionChoose sends the
  // interpretation instead.
  return Reply{Json{{"state", engine::toJson(session.inputs.state)}, {"view", session::viewOf(session)}}, {}};
}

Result<Reply> sessionView(const Json& args, std::span<const uint8_t>) {
  auto s = sessionArg(args);
  if (!s) return fail(s.error());
  takeToday(**s, args);
  return Reply{session::viewOf(**s), {}};
}

// The bundle of the kept files; refused while the file step is blocked, so a
// wrong unit or an unusable file never reaches a bank file.
Result<Reply> sessionExport(const Json& args, std::span<const uint8_t> input) {
  auto s = sessionArg(args);
  if (!s) return fail(s.error());
  if (args.value("scope", std::string("all")) != "all") return fail("묶음 범위(scope)는 all 이어야 해요.");
  const Session& kept = **s;
  Season season = seasonOfSession(kept, args);
  if (season.blocker) return fail(*season.blocker);
  auto in = exportInputOf(season, args, input);
  if (!in) return fail(in.error());
  auto plan = outputs::planExport(*in, outputs::ExportScope::all);
  std::vector<outputs::OutputFile> files;
  files.reserve(plan.size());
  for (auto& planned : plan) {
    files.push_back({planned.path, planned.make()});
    outputs::reportProgress(files.size(), plan.size());
  }
  auto zip = outputs::buildZip(files, season.today);
  const std::string seasonName = season.out.payout ? season.out.payout->config.season : season.state.config.season;
  Json reply{{"fileName", outputs::zipName(season.fileName, seasonName)}, {"files", files.size()}};
  // Marked paid under another period: in the bank file again, so the page says so.
  Json warnings = Json::array();
  if (season.out.payout)
    for (const auto& other : session::marksElsewhere(season.state, *season.out.payout, session::periodOf(kept))) {
      for (const auto& m : other.marks)
        warnings.push_back(m.name + ": 「" + other.period + "」에 " + format::shortDate(m.on) +
                           " 이체 완료로 표시돼 있는데 은행 대량이체 파일에 들어갔어요");
      for (const auto& h : other.holds)
        warnings.push_back(h.name + ": 「" + other.period + "」에 " + format::shortDate(h.on) + " 보류(" + h.reason +
                           ")로 표시돼 있는데 은행 대량이체 파일에 들어갔어요");
    }
  if (!warnings.empty()) reply["warnings"] = std::move(warnings);
  return Reply{std::move(reply), std::move(zip.bytes)};
}

// The detail sheet of one streamer of the session's settlement.
Result<Reply> streamerSheet(const Json& args, std::span<const uint8_t>) {
  auto s = sessionArg(args);
  if (!s) return fail(s.error());
  auto sheet = session::streamerSheet(**s, args.value("name", std::string()));
  if (!sheet) return fail(sheet.error());
  return Reply{session::toJson(*sheet), {}};
}

// The results overview in a view unit ("won", "unit", "pct"), narrowed by the BJ search.
Result<Reply> sessionOverview(const Json& args, std::span<const uint8_t>) {
  auto s = sessionArg(args);
  if (!s) return fail(s.error());
  takeToday(**s, args);
  session::OverviewRequest request;
  if (auto v = args.find("view"); v != args.end() && v->is_string()) request.view = v->get<std::string>();
  if (auto q = args.find("query"); q != args.end() && q->is_string()) request.query = q->get<std::string>();
  if (auto st = args.find("staff"); st != args.end() && st->is_boolean()) request.staff = st->get<bool>();
  request.checks = checkListArg(args);
  return Reply{session::overviewOf(**s, request), {}};
}

// The transfer list with its marks, under the session's period.
Result<Reply> sessionTransfers(const Json& args, std::span<const uint8_t>) {
  auto s = sessionArg(args);
  if (!s) return fail(s.error());
  takeToday(**s, args);
  const Session& session = **s;
  const auto& payout = session.derived.settled.payout;
  if (!payout) return fail("지급 계산이 꺼져 있어 이체 목록이 없어요.");
  session::TransferListInputs in;
  in.state = &session.inputs.state;
  in.result = &*payout;
  in.period = session::periodOf(session);
  std::optional<engine::BaselineDelta> delta;
  if (session.derived.prepared) {
    const engine::FileFacts ff = engine::factsOf(session.derived.prepared->fi, session.inputs.choices.rounds);
    delta = engine::baselineDelta(&session.derived.prepared->fi, &*payout, session.inputs.state, ff);
  }
  in.delta = delta ? &*delta : nullptr;
  in.signIn = args.value("signIn", false) == true;
  in.desktop = args.value("desktop", false) == true;
  Json list = session::transferList(in);
  list["withholding"] = session::withholdingCard(session.derived.settled.withholding);
  list["payDate"] = session::payDateCard({in.state, in.result, in.period, session.inputs.today, in.desktop});
  return Reply{std::move(list), {}};
}

// The calendar file of the session's next pay date; "now" is the page's clock.
Result<Reply> sessionCalendar(const Json& args, std::span<const uint8_t>) {
  auto s = sessionArg(args);
  if (!s) return fail(s.error());
  takeToday(**s, args);
  const Session& session = **s;
  auto file = engine::calendarOf(session.inputs.state.config, session.inputs.today, args.value("now", std::string()));
  if (!file) return fail(file.error());
  return Reply{Json{{"name", file->fileName}}, std::vector<uint8_t>(file->text.begin(), file->text.end())};
}

// Looks up the period first, then the recipient by kind and name; if either has no entry there is
// no reason.
std::optional<std::string> holdReasonOf(const Session& session, const engine::Recipient& r) {
  const auto* holds = session.inputs.state.holds.find(session::periodOf(session));
  const engine::Hold* hold = holds ? holds->find(engine::recipientKey(r.kind, r.name)) : nullptr;
  return hold ? std::optional(hold->reason) : std::nullopt;
}

// The transfer explanation of one recipient ({kind, name}), or of every
// recipient in the list's order when no name is given.
Result<Reply> transferSheet(const Json& args, std::span<const uint8_t>) {
  auto s = sessionArg(args);
  if (!s) return fail(s.error());
  const Session& session = **s;
  const auto& payout = session.derived.settled.payout;
  if (!payout) return fail("지급 계산이 꺼져 있어 이체액 계산이 없어요.");
  const std::string name = args.value("name", std::string());
  // An empty name counts as none given. This branch wraps its sheets in an object under "sheets",
  // while a single recipient's sheet is the reply itself.
  if (name.empty()) {
    Json sheets = Json::array();
    for (const auto& r : payout->recipients)
      sheets.push_back(outputs::transferExplanationSheet(*payout, r, holdReasonOf(session, r)));
    return Reply{Json{{"sheets", std::move(sheets)}}, {}};
  }
  // The kind is needed with the name, since both together identify a recipient.
  const engine::Recipient* r = session::findRecipient(*payout, args.value("kind", std::string()), name);
  if (!r) return fail("그 받는 곳을 이번 정산에서 찾지 못했어요. 화면을 새로 고쳐 주세요.");
  return Reply{outputs::transferExplanationSheet(*payout, *r, holdReasonOf(session, *r)), {}};
}

// The account paste sheet for the pasted text, against the session's agencies and BJs.
Result<Reply> accountPaste(const Json& args, std::span<const uint8_t>) {
  auto s = sessionArg(args);
  if (!s) return fail(s.error());
  const auto& payout = (*s)->derived.settled.payout;
  // Tested first because the payout is dereferenced in the next step.
  if (!payout) return fail("지급 계산이 꺼져 있어 계좌를 넣을 곳이 없어요.");
  return Reply{session::accountPasteSheet((*s)->inputs.state, *payout, args.value("text", std::string())), {}};
}

// The season checks of a session and the overview's entries made of them.
Result<Reply> analysisChecks(const Json& args, std::span<const uint8_t>) {
  auto s = sessionArg(args);
  if (!s) return fail(s.error());
  Json checks = Json::array(), entries = Json::array();
  for (const auto& c : session::seasonChecksOf(**s)) checks.push_back(engine::toJson(c));
  for (const auto& e : session::checkListOf(**s, checkListArg(args))) entries.push_back(analysis::toJson(e));
  return Reply{Json{{"checks", checks}, {"entries", entries}}, {}};
}

// Answers closed even when the id is missing or not an integer, so the page can call it without
// knowing whether a session is open.
Result<Reply> sessionClose(const Json& args, std::span<const uint8_t>) {
  auto it = args.find("session");
  if (it != args.end() && it->is_number_integer()) session::closeSession(it->get<int64_t>());
  return Reply{Json{{"closed", true}}, {}};
}

}  // namespace

void addSessionCommands(std::vector<Command>& out) {
  out.push_back({"session.open", sessionOpen});
  out.push_back({"session.choose", sessionChoose});
  out.push_back({"session.unassigned", sessionUnassigned});
  out.push_back({"session.edit", sessionEdit});
  out.push_back({"session.view", sessionView});
  out.push_back({"session.export", sessionExport});
  out.push_back({"session.close", sessionClose});
  out.push_back({"sheets.streamer", streamerSheet});
  out.push_back({"session.overview", sessionOverview});
  out.push_back({"analysis.checks", analysisChecks});
  out.push_back({"session.transfers", sessionTransfers});
  out.push_back({"session.calendar", sessionCalendar});
  out.push_back({"sheets.transfer", transferSheet});
  out.push_back({"sheets.accountPaste", accountPaste});
}

}  // namespace tb::api
