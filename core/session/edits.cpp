/*
 * Takes one edit sent by the page as JSON and gives back the session's inputs with it applied.
 * applyEdit picks a branch by "op", reads its fields through the tolerant readers at the top and
 * moves the state through an engine function, a helper here or a mark edit. Toggles, holds, finals
 * and moved marks are also noted in in.recorded, which tells a later season rename what to take
 * along. A refused edit returns its text instead of inputs, so no half-applied copy gets out.
 */
#include "core/session/edits.h"

#include <algorithm>

#include "core/engine/account_paste.h"
#include "core/engine/accounts.h"
#include "core/engine/calendar_date.h"
#include "core/engine/p2p_sites.h"
#include "core/engine/pay_schedule.h"
#include "core/engine/source_fees.h"
#include "core/engine/text_keys.h"
#include "core/import/aliases.h"
#include "core/session/mark_edits.h"
#include "core/session/payment_lists.h"
#include "core/text/unicode.h"

namespace tb::session {
namespace {

using engine::PayoutState;

// For comparing only: full-width letters and outer spaces make no difference, so "ＡＢ " and "AB"
// give the same key.
std::string nameKey(std::string_view name) { return engine::trimmed(text::nfkc(name)); }

// A missing field and one of another type both read as "", so the branches only have to test for
// empty text.
std::string text(const Json& j, const char* key) {
  auto it = j.find(key);
  return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Nothing for a missing, fractional or negative index. The upper bound is left to the caller, as
// the list is not known here.
std::optional<size_t> indexArg(const Json& j) {
  auto it = j.find("index");
  if (it == j.end() || !it->is_number_integer() || it->get<int64_t>() < 0) return std::nullopt;
  return static_cast<size_t>(it->get<int64_t>());
}

void mark(std::vector<std::string>& marks, const std::string& step) {
  if (std::find(marks.begin(), marks.end(), step) == marks.end()) marks.push_back(step);
}

void unmark(std::vector<std::string>& marks, const std::string& step) { std::erase(marks, step); }

constexpr const char* kNoRecipient = "그 받는 곳을 이번 정산에서 찾지 못했어요. 화면을 새로 고쳐 주세요.";

// The edit's own "today" when given, else the session's.
std::string todayOf(const Json& edit, const SessionInputs& in) {
  const std::string today = text(edit, "today");
  return today.empty() ? in.today : today;
}

std::vector<std::string> textList(const Json& j, const char* key) {
  std::vector<std::string> out;
  if (auto it = j.find(key); it != j.end() && it->is_array())
    for (const auto& v : *it)
      if (v.is_string()) out.push_back(v.get<std::string>());
  return out;
}

constexpr const char* kNoAgency = "그 엔터를 찾지 못했어요. 화면을 새로 고쳐 주세요.";

}  // namespace

// Names are compared by nameKey with the other agencies, skipping the entry being renamed, so
// respacing its own name is not refused as a duplicate. With "A" and "B" stored, renaming index 1
// to " Ａ" is refused, while renaming index 0 to "A " goes through.
Result<PayoutState> renameAgencyChecked(PayoutState s, size_t index, const std::string& name) {
  if (index >= s.config.agencies.size()) return fail(kNoAgency);
  const std::string key = nameKey(name);
  if (key.empty()) return fail("엔터 이름을 적어 주세요.");
  for (size_t i = 0; i < s.config.agencies.size(); ++i)
    if (i != index && nameKey(s.config.agencies[i].name) == key)
      return fail("「" + engine::trimmed(name) + "」 엔터가 이미 있어요. 다른 이름을 적어 주세요.");
  return engine::renameAgency(std::move(s), index, name);
}

// Rules point at an agency by name, not by index, so the name is copied out and the rules are
// cleared before the record is erased. An index past the end returns the state unchanged.
PayoutState deleteAgency(PayoutState s, size_t index) {
  if (index >= s.config.agencies.size()) return s;
  const std::string name = engine::trimmed(s.config.agencies[index].name);
  // A rule with a blank agency is a performer paid individually. Without this test, deleting an
  // unnamed agency would match those rules and wipe their agencyFeeBp.
  if (!name.empty())
    for (auto& [bj, rule] : s.rules)
      if (engine::trimmed(rule.agency) == name) {
        rule.agency.clear();
        rule.agencyFeeBp.reset();
      }
  s.config.agencies.erase(s.config.agencies.begin() + static_cast<std::ptrdiff_t>(index));
  return s;
}

PayoutState addAgency(PayoutState s) {
  engine::AgencyRecord a;
  a.taxMode = "vat10";
  s.config.agencies.push_back(std::move(a));
  return s;
}

PayoutState setP2pSite(PayoutState s, const std::string& site, const std::string& choice) {
  const std::string code = engine::siteCode(site);
  if (code.empty() || (choice != "p2p" && choice != "normal")) return s;
  const std::string_view kind = engine::siteKind(code);
  // For a site of any other kind neither choice is a default, so both get stored. Choosing "p2p"
  // for a "kakao" site adds an entry, and choosing "normal" later erases it again.
  const bool isDefault = (kind == "kakao" && choice == "normal") || (kind == "p2p" && choice == "p2p");
  if (isDefault) s.config.p2pSiteRules.erase(code);
  else s.config.p2pSiteRules[code] = choice;
  return s;
}

// s refers into in, so a branch that moves the state out must assign the result back before in is
// returned. A branch that fails after the move leaves s emptied, and in is then dropped with it.
Result<SessionInputs> applyEdit(SessionInputs in, const Json& edit, const EditContext& ctx) {
  if (!edit.is_object()) return fail("바꿀 내용(edit)을 읽지 못했어요.");
  const std::string op = text(edit, "op");
  PayoutState& s = in.state;
  if (op == "setPayoutEnabled") {
    s.enabled = edit.value("enabled", false) == true;
  } else if (op == "choosePlatform") {
    const std::string before = s.config.platform;
    s = engine::choosePlatform(std::move(s), text(edit, "platform"));
    if (s.config.platform != before) {
      // Performers left out belong to the other platform's list; the carry-over is asked again.
      in.choices.excluded.clear();
      in.carryOverHidden = false;
    }
  } else if (op == "setSeasonConfig") {
    const std::string season = s.config.season;
    s = engine::setSeasonConfig(std::move(s), edit.value("patch", Json::object()));
    // A new name for the settlement on screen takes its final, marks and holds
    // along; a new season's file under the old name leaves the old ones be.
    if (const std::string renamed = s.config.season; renamed != season) {
      // When recordedOnThisSettlement holds, the old name's periods are renamed whichever visit
      // recorded them; otherwise just those noted in in.recorded move, through the call below.
      if (ctx.result && recordedOnThisSettlement(s, *ctx.result, ctx.period))
        s = renameSeasonPeriods(std::move(s), season, renamed);
      // Needed after the full rename too: what moved is gone from the old keys by then, so this
      // call has nothing left to move there but still rewrites the periods in in.recorded to the
      // new name.
      s = carryRecordedHere(std::move(s), in.recorded, season, renamed);
    }
  } else if (op == "setRule") {
    const std::string name = text(edit, "name");
    if (name.empty()) return fail("BJ 이름(name)이 빠졌어요.");
    s = engine::setRule(std::move(s), name, edit.value("patch", Json::object()), ctx.noShare && ctx.noShare(name));
  } else if (op == "renameAgency") {
    auto index = indexArg(edit);
    if (!index) return fail(kNoAgency);
    auto renamed = renameAgencyChecked(std::move(s), *index, text(edit, "name"));
    if (!renamed) return fail(renamed.error());
    s = std::move(*renamed);
  } else if (op == "addAgency") {
    s = addAgency(std::move(s));
  } else if (op == "deleteAgency") {
    auto index = indexArg(edit);
    // deleteAgency would return the state unchanged for such an index, so the range is checked
    // here to give the page a text.
    if (!index || *index >= s.config.agencies.size()) return fail(kNoAgency);
    s = deleteAgency(std::move(s), *index);
  } else if (op == "applyDefaultRate") {
    std::vector<std::string> names;
    if (auto it = edit.find("names"); it != edit.end() && it->is_array())
      for (const auto& n : *it)
        if (n.is_string()) names.push_back(n.get<std::string>());
    s = engine::applyDefaultRate(std::move(s), names);
  } else if (op == "setSourceFeeRate") {
    auto pct = edit.find("pct");
    const double value = pct != edit.end() && pct->is_number() ? pct->get<double>() : 0;
    s.config.sourceFees = engine::setFeeForSource(std::move(s.config.sourceFees), text(edit, "source"), engine::basisPoints(value));
  } else if (op == "setP2pSite") {
    s = setP2pSite(std::move(s), text(edit, "site"), text(edit, "choice"));
  } else if (op == "setRank") {
    in.manualRanks = import::setManualRank(in.manualRanks, text(edit, "round"), text(edit, "bj"), text(edit, "label"));
  } else if (op == "mergeSamePerson") {
    s.aliases = import::mergeAlias(s.aliases, text(edit, "from"), text(edit, "into"));
  } else if (op == "splitSamePerson") {
    s.aliases = import::splitAlias(s.aliases, text(edit, "name"));
  } else if (op == "markAnswered" || op == "unmarkAnswered") {
    const std::string step = text(edit, "step");
    if (!isStep(step)) return fail("알 수 없는 단계예요: " + step);
    // Marks for steps bound to the loaded file live in the session's inputs, the others in the
    // payout state. isStep runs first, so an unknown step enters neither list.
    auto& marks = isFileBound(step) ? in.fileMarks : s.answered;
    if (op == "markAnswered") mark(marks, step);
    else unmark(marks, step);
  } else if (op == "resetAnswers") {
    s.answered.clear();
    in.fileMarks.clear();
    if (ctx.hasFile) in.fileMarks.push_back("file");
  } else if (op == "clearCarryOver") {
    // A new season by the operator's word: last season's records stay, only
    // what was recorded on these files goes to the file's season name.
    const std::string season = s.config.season;
    s = engine::clearCarryOver(std::move(s), ctx.fileSeason);
    s = carryRecordedHere(std::move(s), in.recorded, season, ctx.fileSeason);
  } else if (op == "keepCarryOver") {
    s = engine::keepCarryOver(std::move(s), ctx.fileSeason);
    in.carryOverHidden = true;
  } else if (op == "setBaselineNow") {
    const std::string today = text(edit, "today");
    s = engine::setBaselineNow(std::move(s), today.empty() ? in.today : today);
  } else if (op == "revertBaseline") {
    s = engine::revertBaseline(std::move(s), ctx.noShare);
  } else if (op == "clearBaseline") {
    s = engine::clearBaseline(std::move(s));
  } else if (op == "setPayDate") {
    // Only a real date is stored; no date clears it; a half-typed one changes nothing.
    const std::string date = text(edit, "date");
    if (date.empty()) s.config.payDate.reset();
    else if (engine::validDate(date)) s.config.payDate = date;
  } else if (op == "setPayCycle") {
    s.config.payCycle = engine::readCycle(edit.value("cycle", Json(nullptr)));
  } else if (op == "togglePaidMark" || op == "toggleReturnedMark" || op == "setHold") {
    // r points into ctx.result, not into the state, so it stays valid while s is moved below. A
    // null result and an unknown name end in the same refusal.
    const engine::Recipient* r = ctx.result ? findRecipient(*ctx.result, text(edit, "kind"), text(edit, "name")) : nullptr;
    if (!r) return fail(kNoRecipient);
    // Noted even when the toggle goes on to remove the mark; carryRecordedHere then finds nothing
    // to move and just renames the entry.
    rememberMark(in.recorded, ctx.period, engine::recipientKey(r->kind, r->name));
    if (op == "togglePaidMark") s = togglePaidMark(std::move(s), *ctx.result, ctx.period, *r, todayOf(edit, in));
    else if (op == "toggleReturnedMark") s = toggleReturnedMark(std::move(s), *ctx.result, ctx.period, *r, todayOf(edit, in));
    else {
      auto reason = edit.find("reason");
      // A missing or non-string reason becomes nullopt and clears the hold; an empty string still
      // counts as a reason, and setHold refuses it.
      auto held = setHold(std::move(s), ctx.period, engine::recipientKey(r->kind, r->name),
                          reason != edit.end() && reason->is_string() ? std::optional(reason->get<std::string>()) : std::nullopt,
                          todayOf(edit, in));
      if (!held) return fail(held.error());
      s = std::move(*held);
    }
  } else if (op == "finalizeSeason") {
    if (!ctx.result) return fail("정산 결과가 없어 확정할 수 없어요. 파일과 지급률을 먼저 정해 주세요.");
    s = finalizeSeason(std::move(s), *ctx.result, ctx.period, in.choices.excluded, todayOf(edit, in));
    rememberFinal(in.recorded, ctx.period);
  } else if (op == "clearFinal") {
    s = clearFinal(std::move(s), ctx.period);
  } else if (op == "moveMarksHere") {
    const std::string from = text(edit, "from");
    if (from.empty() || from == ctx.period) return fail("옮길 기간(from)이 빠졌어요.");
    const auto keys = textList(edit, "keys");
    s = moveMarks(std::move(s), from, ctx.period, keys);
    for (const auto& key : keys) rememberMark(in.recorded, ctx.period, key);
  } else if (op == "applyAccountPaste") {
    if (!ctx.result) return fail("정산 결과가 없어 계좌를 넣을 곳을 찾지 못했어요.");
    // Targets and parsed lines both draw on s, so they are computed before s is moved into
    // applyAccountPaste, which gets the same targets the lines were read against.
    const auto targets = engine::pasteTargets(s, *ctx.result);
    const auto lines = engine::readAccountPaste(text(edit, "text"), targets, s.aliases);
    s = engine::applyAccountPaste(std::move(s), lines, targets, ctx.noShare);
  } else if (op == "setShareLinks") {
    // The link records as the page keeps them; entries missing a field are dropped on reading.
    auto it = edit.find("links");
    if (it == edit.end() || !it->is_array()) return fail("링크 목록(links)이 빠졌어요.");
    // The whole state makes the trip through JSON, so the new links pass the same reader as a
    // replaced state instead of a second check written here.
    Json j = engine::toJson(s);
    j["shareLinks"] = *it;
    s = engine::readState(j);
  } else if (op == "replaceState") {
    auto it = edit.find("state");
    if (it == edit.end() || !it->is_object()) return fail("바꿀 정산 설정(state)이 빠졌어요.");
    s = engine::readState(*it);
    in.recorded = {};  // records from elsewhere: only their amounts can tell whose they are
  } else {
    return fail("알 수 없는 설정 바꾸기예요: " + op);
  }
  return in;
}

}  // namespace tb::session
