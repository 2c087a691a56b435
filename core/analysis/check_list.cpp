/*
 * Turns a settlement result and the facts gathered around it into the list of entries a user works
 * through. checkList appends to one vector in a fixed order: season-wide notices, then changes
 * since finalizing, links and accounts, then the remaining season checks, and last the tax checks
 * grouped by note. Nothing sorts the vector afterwards, so the order of the calls is the order of
 * the list. Unset rates and missing accounts each get one summary entry, and their single checks
 * are skipped later so they don't appear twice.
 */
#include "core/analysis/check_list.h"

#include <algorithm>
#include <array>
#include <utility>

#include "core/engine/accounts.h"
#include "core/engine/text_keys.h"
#include "core/format/korean.h"

namespace tb::analysis {
namespace {

using engine::Check;

// The size is written out by hand: one more pair without raising it doesn't compile, and raising
// it without a pair leaves an empty entry at the end.
constexpr std::array<std::pair<std::string_view, std::string_view>, 15> kLabels{{
    {"요율미설정", "지급률 미정"},
    {"지급음수", "지급 음수"},
    {"집계제외", "표 밖 후원"},
    {"출연자제외", "뺀 출연자"},
    {"미지정후원", "주인 없는 후원"},
    {"출처없음", "출처 칸 없음"},
    {"엔터미등록", "엔터 미등록"},
    {"MC대상없음", "MC 이름 없음"},
    {"계좌없음", "계좌 없음"},
    {"계좌확인", "계좌 확인"},
    {"세금확인", "세금 확인"},
    {"지급보류", "지급 보류"},
    {"읽지못한줄", "읽지 못한 줄"},
    {"다른기간이체", "다른 기간 이체 완료"},
    {"다른기간보류", "다른 기간 보류"},
}};

// actsOf compares this with a check's note for exact equality, so it has to match the note's text
// character for character. With any difference the entry leads to the tax step instead of the
// performer's sheet.
constexpr std::string_view kPrizeTaxNote =
    "순위 상금도 사업소득 3.3%로 계산했어요. 대회 상금처럼 주는 돈이면 기타소득일 수 있어 세무사 확인이 필요해요";
constexpr int kNamesShown = 3;

std::string countText(int64_t n) { return format::count(static_cast<double>(n)); }

// Gives the first row with that name, or null. The pointer leads into r.rows and is good only as
// long as the result is.
const engine::PayoutRow* rowNamed(const engine::SettlementResult& r, const std::string& name) {
  for (const auto& row : r.rows)
    if (row.name == name) return &row;
  return nullptr;
}

bool isAgencyRecipient(const engine::SettlementResult& r, const std::string& name) {
  for (const auto& rec : r.recipients)
    if (rec.kind == "agency" && rec.name == name) return true;
  return false;
}

// "a, b, c" of the first three, and how many more there are.
std::pair<std::string, int64_t> firstNames(const std::vector<std::string>& names) {
  std::string shown;
  const size_t n = std::min<size_t>(names.size(), kNamesShown);
  for (size_t i = 0; i < n; ++i) shown += (i ? ", " : "") + names[i];
  // n never exceeds the size, so the unsigned subtraction can't wrap: five names leave 2, two
  // names leave 0.
  return {shown, int64_t(names.size() - n)};
}

CheckAct step(std::string id) { return {"고치기", "step", std::move(id)}; }
CheckAct sheet(std::string name) { return {"고치기", "sheet", std::move(name)}; }

// Picks the button from the check's type. firstName is the check's own name, or the first of the
// group when tax checks were merged, so a merged entry opens that one person. A type not listed
// here gets no button. in.result is dereferenced without a test because checkList returns early
// when it is null.
std::vector<CheckAct> actsOf(const Check& c, const std::string& firstName, const CheckListInputs& in) {
  const auto& r = *in.result;
  const std::string& t = c.type;
  if (t == "요율미설정") return {step("rate")};
  if (t == "미지정후원") return {step("unassigned")};
  // With unassigned donations present, the donations outside the table are dealt with in that
  // step; otherwise the user is sent back to the file.
  if (t == "집계제외") return {step(in.hasUnassignedDonations ? "unassigned" : "file")};
  if (t == "엔터미등록") return {step("agency")};
  if (t == "MC대상없음") return {step("mc")};
  if (t == "출처없음") return {step("file")};
  if (t == "출연자제외") return {{"다시 넣기", "performer", firstName}};
  if (t == "세금확인") {
    // Agencies are tested first, so a name that is both an agency recipient and a payout row goes
    // to the agency step.
    if (isAgencyRecipient(r, firstName)) return {step("agency")};
    if (c.note == kPrizeTaxNote && rowNamed(r, firstName)) return {sheet(firstName)};
    return {step("tax")};
  }
  if (t == "지급음수") return {sheet(firstName)};
  if (t == "계좌확인") return {isAgencyRecipient(r, firstName) ? step("agency") : sheet(firstName)};
  return {};
}

// The listed types show their name even when it has no payout row. For other types the name
// appears only if it belongs to a row, and the entry is otherwise left without one.
bool showsName(const Check& c, const engine::SettlementResult& r) {
  static constexpr std::string_view kNamed[] = {"계좌확인", "지급보류", "세금확인", "출연자제외", "다른기간이체", "다른기간보류"};
  return std::find(std::begin(kNamed), std::end(kNamed), c.type) != std::end(kNamed) || rowNamed(r, c.name);
}

// index only has to be unique within one list, because it becomes the entry's key; the caller
// counts from 1, so the first possible key is "check-1".
CheckEntry entryOf(const Check& c, const std::string& shownName, const std::string& firstName, const CheckListInputs& in,
                   size_t index) {
  CheckEntry e;
  e.key = "check-" + std::to_string(index);
  e.tone = checkTone(c.type);
  e.type = checkTypeLabel(c.type);
  e.name = shownName;
  e.text = c.note;
  e.amount = c.amount;
  e.acts = actsOf(c, firstName, in);
  return e;
}

// Merges the missing accounts into one entry. A recipient is listed only if it has money to
// transfer, a blank account, a season check naming it, and no hold; when none is left, no entry is
// added.
void addNoAccounts(std::vector<CheckEntry>& out, const CheckListInputs& in) {
  const auto& r = *in.result;
  std::vector<std::string> named;
  for (const auto& c : in.seasonChecks)
    if (c.type == "계좌없음") named.push_back(c.name);
  std::vector<const engine::Recipient*> missing;
  for (const auto& rec : r.recipients) {
    if (rec.transferKrw <= 0 || !engine::isBlank(rec.account)) continue;
    if (std::find(named.begin(), named.end(), rec.name) == named.end()) continue;
    // Holds are looked up by kind and name together, while the season checks above are matched by
    // name alone.
    const std::string key = engine::recipientKey(rec.kind, rec.name);
    if (std::find(in.heldKeys.begin(), in.heldKeys.end(), key) != in.heldKeys.end()) continue;
    missing.push_back(&rec);
  }
  if (missing.empty()) return;
  std::vector<std::string> names;
  for (const auto* rec : missing) names.push_back(rec->name);
  auto [shown, more] = firstNames(names);
  CheckEntry e;
  e.key = "no-account";
  e.type = "계좌 없음";
  e.name = shown;
  e.text = (more > 0 ? "외 " + countText(more) + "곳 " : std::string()) + "· 계좌가 없어 은행 대량이체 파일에 빈 칸으로 들어가요";
  const auto* first = missing.front();
  // The single button serves the first recipient only: the agency step for an agency, the person's
  // own sheet otherwise.
  e.acts = {{"넣기", first->kind == "agency" ? "step" : "sheet", first->kind == "agency" ? "agency" : first->name}};
  out.push_back(std::move(e));
}

void addFinalChecks(std::vector<CheckEntry>& out, const CheckListInputs& in) {
  if (!in.finalChanges.empty()) {
    std::string text;
    // Shows two texts and counts the rest: five changes give the first two and "외 3곳".
    for (size_t i = 0; i < in.finalChanges.size() && i < 2; ++i) text += (i ? " · " : "") + in.finalChanges[i];
    if (in.finalChanges.size() > 2) text += " 외 " + countText(int64_t(in.finalChanges.size() - 2)) + "곳";
    out.push_back({"final-changed", "warn", "확정 뒤 바뀜", "", text + " · 확정한 이체액과 달라요", 0,
                   {{"다시 확정", "finalizeSeason", ""}}});
  }
  if (!in.reincluded.empty()) {
    std::string names, targets;
    for (const auto& n : in.reincluded) {
      names += (names.empty() ? "" : " · ") + n;
      targets += (targets.empty() ? "" : "\n") + n;
    }
    // The target holds every name, one a line: the button excludes them all.
    out.push_back({"final-reincluded", "warn", "확정 때 뺀 출연자", names,
                   "· 확정할 때는 뺐는데 지금 계산에 들어 있어요. 이대로 보내면 이 사람에게도 이체돼요", 0,
                   {{"다시 빼기", "excludePerformers", targets}}});
  }
}

void addLinkChecks(std::vector<CheckEntry>& out, const CheckListInputs& in) {
  if (!in.staleLinkAgencies.empty()) {
    auto [shown, more] = firstNames(in.staleLinkAgencies);
    std::string agencies;
    // The text names three agencies at most, but the button's target carries them all, so
    // refreshing isn't limited to those shown.
    for (const auto& a : in.staleLinkAgencies) agencies += (agencies.empty() ? "" : "\n") + a;
    out.push_back({"links-stale", "warn", "확인 링크", shown,
                   (more > 0 ? "외 " + countText(more) + "곳 " : std::string()) +
                       "· 정산이 바뀌었는데 엔터는 아직 예전 정산서를 봐요",
                   0,
                   {{in.linksRefreshing ? "바꾸는 중" : "최신으로 바꾸기", "refreshLinks", agencies, in.linksRefreshing}}});
  }
  if (in.expiringLinks && in.expiringLinks->count > 0) {
    const auto& soon = *in.expiringLinks;
    std::vector<CheckAct> acts;
    if (!soon.sheetAgency.empty()) acts.push_back({"링크 보기", "links", soon.sheetAgency});
    // The number of names left out is dropped here, because the text counts links, and one agency
    // can have several.
    out.push_back({"links-ending", "", "확인 링크", firstNames(soon.agencies).first,
                   "· " + countText(soon.count) + "개가 " + countText(kLinkSoonDays) +
                       "일 안에 끝나요. 계속 보게 하려면 새 링크를 만들어 보내 주세요",
                   0, std::move(acts)});
  }
  if (!in.linkRefreshError.empty())
    out.push_back({"links-refresh-failed", "danger", "확인 링크", "", "바꾸지 못했어요. " + in.linkRefreshError, 0, {}});
}

void addChangedAccounts(std::vector<CheckEntry>& out, const CheckListInputs& in) {
  if (!in.changedAccounts.empty()) {
    std::vector<std::string> names;
    for (const auto& c : in.changedAccounts) names.push_back(c.name);
    auto [shown, more] = firstNames(names);
    const auto& first = in.changedAccounts.front();
    // With a team log present, the text ends with who has written since changedSince, which helps
    // to tell whether the new account was entered by someone known.
    out.push_back({"account-changed", "warn", "계좌 바뀜", shown,
                   (more > 0 ? "외 " + countText(more) + "곳 " : std::string()) +
                       "· 지난 이체 때와 계좌가 달라요. 바뀐 계좌가 맞는지 확인하고 보내세요" +
                       (in.teamWrites ? recentWritersText(*in.teamWrites, in.changedSince) : std::string()),
                   0,
                   {{"보기", first.kind == "agency" ? "step" : "sheet", first.kind == "agency" ? "agency" : first.name}}});
  }
}

}  // namespace

std::string checkTypeLabel(std::string_view type) {
  for (const auto& [id, label] : kLabels)
    if (id == type) return std::string(label);
  return std::string(type);
}

// Types outside both lists get an empty tone, which is a plain entry and not an error.
std::string checkTone(std::string_view type) {
  if (type == "지급음수") return "danger";
  static constexpr std::string_view kWarn[] = {"출처없음", "엔터미등록", "계좌확인", "지급보류",
                                               "세금확인", "읽지못한줄", "다른기간이체", "다른기간보류"};
  return std::find(std::begin(kWarn), std::end(kWarn), type) != std::end(kWarn) ? "warn" : "";
}

std::vector<CheckEntry> checkList(const CheckListInputs& in) {
  std::vector<CheckEntry> out;
  // Must stay ahead of the helpers, which dereference the result without testing it.
  if (!in.result) return out;
  const auto& r = *in.result;
  if (in.carryOver) {
    const std::string who = in.carryOver->season.empty() ? "지난 정산" : "「" + in.carryOver->season + "」";
    out.push_back({"carry-over", "", "지난 시즌 값", "",
                   who + "의 지원금 · 공제 · 지출 " + countText(in.carryOver->lines) +
                       "줄이 그대로 들어가 있어요. 새 시즌이면 비워 주세요.",
                   0,
                   {{"비우기", "clearCarryOver", ""}, {"같은 시즌", "keepCarryOver", ""}}});
  }
  if (in.payStatus && in.payStatus->due)
    out.push_back({"pay-date", in.payStatus->tone, "정산 예정일", "", in.payStatus->text, 0, {{"확정하러 가기", "finalCard", ""}}});
  int64_t unset = 0;
  // Counts only rows paid by amount whose rate was never set; a row on another basis is left out
  // of the number.
  for (const auto& row : r.rows)
    if (row.rateFrom == "unset" && row.basis == "amount") ++unset;
  if (unset > 0)
    out.push_back({"rate-unset", "", "지급률 미정", "",
                   "기본 지급률을 아직 정하지 않아 " + countText(unset) + "명을 0%로 계산했어요", 0, {{"정하기", "step", "rate"}}});
  if (in.companyUnset)
    out.push_back({"company-unset", "", "환전율 미정", "",
                   "환전율을 정하지 않아 회사 수령을 총 후원액 100%로 계산했어요. 회사 몫 · 이익이 실제보다 커요", 0,
                   {{"정하기", "step", "company"}}});
  addFinalChecks(out, in);
  addLinkChecks(out, in);
  addChangedAccounts(out, in);
  addNoAccounts(out, in);

  // The remaining checks, then the tax checks merged by note.
  std::vector<std::pair<std::string, std::vector<const Check*>>> taxGroups;
  size_t index = 0;
  for (const auto& c : in.seasonChecks) {
    // Raised before the skips, so a key follows the check's position in seasonChecks. Tax checks
    // use up a number here too.
    ++index;
    if (c.type == "요율미설정" || c.type == "계좌없음") continue;
    if (c.type == "세금확인") {
      // Groups keep the order in which their notes first appear. They hold pointers into
      // in.seasonChecks, which must not change while the list is built.
      auto g = std::find_if(taxGroups.begin(), taxGroups.end(), [&](const auto& p) { return p.first == c.note; });
      if (g == taxGroups.end()) taxGroups.push_back({c.note, {&c}});
      else g->second.push_back(&c);
      continue;
    }
    out.push_back(entryOf(c, showsName(c, r) ? c.name : std::string(), c.name, in, index));
  }
  for (const auto& [note, group] : taxGroups) {
    // Numbering goes on from the season checks, so keys don't collide: after ten checks, two tax
    // groups become check-11 and check-12.
    ++index;
    if (group.size() == 1) {
      out.push_back(entryOf(*group.front(), group.front()->name, group.front()->name, in, index));
      continue;
    }
    std::vector<std::string> names;
    Check merged = *group.front();
    // The copy brings the first check's amount along; without this reset the loop would count it
    // twice. Amounts of 100 and 250 add up to 350, not 450.
    merged.amount = 0;
    for (const auto* c : group) {
      names.push_back(c->name);
      merged.amount += c->amount;
    }
    auto [shown, more] = firstNames(names);
    if (more > 0) shown += " 외 " + countText(more);
    out.push_back(entryOf(merged, shown, group.front()->name, in, index));
  }
  return out;
}

Json toJson(const CheckEntry& e) {
  Json acts = Json::array();
  for (const auto& a : e.acts) {
    Json act{{"label", a.label}, {"kind", a.kind}, {"target", a.target}};
    // Written only when true, so a reader has to take a missing "disabled" as false.
    if (a.disabled) act["disabled"] = true;
    acts.push_back(std::move(act));
  }
  return Json{{"key", e.key}, {"tone", e.tone}, {"type", e.type}, {"name", e.name},
              {"text", e.text}, {"amount", e.amount}, {"acts", acts}};
}

}  // namespace tb::analysis
