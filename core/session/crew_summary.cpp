/*
 * Turns stored payout states into the crew list the page shows. crewsOf reads a state for each
 * workspace in the books, crewSummary reduces one state to counts and dates, crewRecords lists its
 * periods, and crewJson joins both with finished Korean texts. A crew whose state cannot be read
 * stays in the list with a problem message instead of being dropped. Today's date is passed in by
 * the caller.
 */
#include "core/session/crew_summary.h"

#include <algorithm>

#include "core/engine/calendar_date.h"
#include "core/engine/iso_time.h"
#include "core/engine/pay_schedule.h"
#include "core/engine/platform_presets.h"
#include "core/engine/season_profit.h"
#include "core/engine/stored_fields.h"
#include "core/format/korean.h"
#include "core/text/unicode.h"

namespace tb::session {
namespace {

using engine::stored::member;
using engine::stored::text;

constexpr int64_t kDayMs = 86'400'000;
// Counted from the start of today in UTC: if today is the 1st, a link expiring up to and including
// midnight at the start of the 7th is ending soon.
constexpr int64_t kSoonDays = 6;

// A missing number counts as 0, and a fraction is cut toward zero, so 1234.9 becomes 1234.
int64_t storedWon(const Json& snapshot, std::string_view key) {
  return engine::stored::wholeTowardZero(engine::stored::number(snapshot, key).value_or(0));
}

// An empty text stands for nothing to report, so a count of zero is not spelled out.
std::string blankUnless(int64_t n, const std::string& shown) { return n > 0 ? shown : std::string(); }

std::string places(int64_t n) { return format::count(static_cast<double>(n)) + "곳"; }

}  // namespace

CrewSummary crewSummary(const engine::PayoutState& s, const std::string& today) {
  CrewSummary out;
  out.platform = s.config.platform;
  if (const auto* preset = engine::findPreset(s.config.platform)) out.platformLabel = preset->label;
  out.season = s.config.season;
  for (const auto& [name, rule] : s.rules) {
    ++out.bjs;
    // A BJ with an agency is not counted as missing an account, even when the account field is
    // empty.
    if (rule.agency.empty() && rule.account.empty()) ++out.noAccount;
    // A default rate covers every rule without its own, so this count stays 0 once one is set.
    if (!rule.rateBp && !s.config.defaultRateBp) ++out.noRate;
  }
  out.finals = static_cast<int64_t>(s.finals.size());
  const Json* latest = nullptr;
  std::string latestPeriod;
  for (const auto& [period, snap] : s.finals) {
    const std::string on = text(snap, "on");
    // Dates are compared as text, which orders them correctly only when they are written year
    // first at a fixed width. On the same day the season that sorts later in Korean order wins,
    // and on a full tie the first one found stays.
    const bool later = !latest || on > text(*latest, "on") ||
                       (on == text(*latest, "on") && text::koCompare(text(snap, "season"), text(*latest, "season")) > 0);
    if (later) {
      latest = &snap;
      latestPeriod = period;
    }
  }
  if (latest)
    out.lastFinal = LastFinal{latestPeriod, text(*latest, "season"), text(*latest, "on"), storedWon(*latest, "transferTotal")};
  // Links count from today's start in UTC, the moment the server's expiry is measured against.
  if (const auto day = engine::parseDate(today)) {
    // If `today` cannot be parsed, this block is skipped and both link counts stay 0.
    const int64_t start = engine::dayNumber(*day) * kDayMs;
    for (const auto& link : s.shareLinks) {
      const auto expires = engine::isoTimeMs(link.expiresAt);
      // Links with an unreadable expiry are skipped. One that expired earlier today still counts
      // as open, because the comparison is with the start of the day.
      if (!expires || *expires <= start) continue;
      ++out.openLinks;
      if (*expires <= start + kSoonDays * kDayMs) ++out.soonLinks;
    }
  }
  if (const auto due = engine::dueDate(s.config, today)) {
    // Days below zero get the danger tone, 0 up to and including kPayWarningDays the warn tone,
    // and later dates none.
    const int64_t days = engine::daysBetween(due->date, today);
    out.nextPay = NextPay{due->date, days, days < 0 ? "danger" : days <= engine::kPayWarningDays ? "warn" : ""};
  }
  return out;
}

std::vector<CrewRecord> crewRecords(const engine::PayoutState& s) {
  std::vector<std::string> periods;
  const auto note = [&](const std::string& p) {
    // A period found in several of the maps is noted once. One with payments or holds but no final
    // still gets a record.
    if (std::find(periods.begin(), periods.end(), p) == periods.end()) periods.push_back(p);
  };
  for (const auto& [p, _] : s.finals) note(p);
  for (const auto& [p, _] : s.paid) note(p);
  for (const auto& [p, _] : s.holds) note(p);

  std::vector<CrewRecord> out;
  for (const auto& period : periods) {
    CrewRecord r;
    r.period = period;
    // Only a period with a final sets finalOn; the sort below and crewJson both read its presence
    // as confirmed.
    if (const Json* snap = s.finals.find(period)) {
      r.finalOn = text(*snap, "on");
      r.transferTotal = storedWon(*snap, "transferTotal");
      if (const Json* transfers = member(*snap, "transfers"); transfers && transfers->is_object())
        for (const auto& [key, value] : transfers->items())
          if (value.is_number() && value.get<double>() > 0) ++r.payees;
      if (const Json* excluded = member(*snap, "excluded"); excluded && excluded->is_array())
        for (const auto& name : *excluded)
          if (name.is_string()) r.excluded.push_back(name.get<std::string>());
      if (const auto summary = engine::readFinalSummary(*snap))
        r.marginTenths = engine::marginTenths(summary->profitKrw, summary->companyReceiptKrw);
    }
    // A returned mark counts only as returned, not as paid as well.
    if (const auto* marks = s.paid.find(period))
      for (const auto& [key, mark] : *marks) ++(mark.returned ? r.returned : r.paid);
    if (const auto* holds = s.holds.find(period)) r.held = static_cast<int64_t>(holds->size());
    out.push_back(std::move(r));
  }
  // Periods without a final come first, then finals from the newest date to the oldest, then
  // period names in descending Korean order. Equal records must compare false both ways, as the
  // sort requires.
  std::stable_sort(out.begin(), out.end(), [](const CrewRecord& a, const CrewRecord& b) {
    if (a.finalOn.has_value() != b.finalOn.has_value()) return !a.finalOn.has_value();
    if (a.finalOn && *a.finalOn != *b.finalOn) return *a.finalOn > *b.finalOn;
    return text::koCompare(a.period, b.period) > 0;
  });
  return out;
}

// The active crew's state is in `books.payout`, and the others are looked up by workspace id in
// `meta.others`.
std::vector<Crew> crewsOf(const cloud::Books& books) {
  std::vector<Crew> out;
  for (const auto& w : books.meta.list) {
    Crew crew{w, w.id == books.meta.active, std::nullopt};
    if (crew.active) {
      crew.state = engine::readState(std::string_view(books.payout));
    } else if (const auto stored = books.meta.others.find(w.id); stored == books.meta.others.end()) {
      // No stored entry means default settings, which is different from an entry that cannot be
      // read.
      crew.state = engine::defaultState();
    } else {
      const std::string stateText = stored->is_string() ? stored->get<std::string>() : std::string();
      // When a problem is found the state stays unset, and crewJson turns that into its message.
      if (!engine::stateFileProblem(stateText)) crew.state = engine::readState(std::string_view(stateText));
    }
    out.push_back(std::move(crew));
  }
  return out;
}

// More than one workspace is enough by itself; otherwise any one of these settings in the active
// state is.
bool holdsSettings(const cloud::Books& books) {
  const engine::PayoutState s = engine::readState(std::string_view(books.payout));
  return books.meta.list.size() > 1 || !s.config.platform.empty() || !s.rules.empty() || !s.finals.empty() ||
         s.config.payDate || s.config.payCycle || !s.config.season.empty();
}

Json crewJson(const Crew& crew, const std::string& today) {
  Json out{{"id", crew.workspace.id}, {"name", crew.workspace.name}, {"active", crew.active}};
  // Returns before anything dereferences the state. The summary and records keys are still
  // present, as null and an empty list.
  if (!crew.state) {
    out["summary"] = nullptr;
    out["records"] = Json::array();
    out["problem"] = "「" + crew.workspace.name + "」 설정을 읽지 못했어요. 크루 창에서 이 크루를 열어 다시 저장해 주세요.";
    return out;
  }
  const CrewSummary s = crewSummary(*crew.state, today);
  Json lastFinal = nullptr;
  if (s.lastFinal)
    lastFinal = Json{{"period", s.lastFinal->period},
                     {"season", s.lastFinal->season},
                     {"on", s.lastFinal->on},
                     {"transferTotal", s.lastFinal->transferTotal}};
  Json nextPay = nullptr;
  if (s.nextPay)
    nextPay = Json{{"date", s.nextPay->date},
                   {"days", s.nextPay->days},
                   {"tone", s.nextPay->tone},
                   {"dateText", engine::dateLabel(s.nextPay->date)},
                   {"deadline", format::deadlineLabel(s.nextPay->days)}};
  // These texts read from `s`, not from the JSON values above, which are moved into the summary
  // further down.
  Json texts{
      {"platformSeason", (s.platformLabel.empty() ? std::string("플랫폼 고르기 전") : s.platformLabel) + " · " +
                             (s.season.empty() ? std::string("시즌 이름 정하기 전") : s.season)},
      {"bjs", format::count(static_cast<double>(s.bjs)) + "명"},
      {"noAccount", blankUnless(s.noAccount, "계좌 없음 " + format::count(static_cast<double>(s.noAccount)))},
      {"noRate", blankUnless(s.noRate, "지급률 미정 " + format::count(static_cast<double>(s.noRate)))},
      {"nextPay", s.nextPay ? engine::dateLabel(s.nextPay->date) : std::string("정하기 전")},
      {"lastFinal", s.lastFinal ? format::shortDate(s.lastFinal->on) + " · " + format::won(s.lastFinal->transferTotal)
                                : std::string("아직 없음")},
      {"links", s.openLinks > 0 ? format::count(static_cast<double>(s.openLinks)) + "개 열림" : std::string("없음")},
      {"soonLinks", blankUnless(s.soonLinks, "곧 끝남 " + format::count(static_cast<double>(s.soonLinks)))},
  };
  out["summary"] = Json{{"platform", s.platform},   {"platformLabel", s.platformLabel},
                        {"season", s.season},       {"bjs", s.bjs},
                        {"noAccount", s.noAccount}, {"noRate", s.noRate},
                        {"finals", s.finals},       {"lastFinal", std::move(lastFinal)},
                        {"openLinks", s.openLinks}, {"soonLinks", s.soonLinks},
                        {"nextPay", std::move(nextPay)}, {"text", std::move(texts)}};
  Json records = Json::array();
  for (const auto& r : crewRecords(*crew.state)) {
    std::string excluded;
    for (const auto& name : r.excluded) excluded += (excluded.empty() ? "" : " · ") + name;
    // With a final, paid is shown against the number of payees, such as "3 / 5곳"; without one
    // there is no payee total, so only the paid count appears. The margin is held in tenths of a
    // percent, so 125 is passed on as 12.5.
    records.push_back(Json{
        {"period", r.period},
        {"excluded", excluded.empty() ? std::string() : "뺀 출연자 " + excluded},
        {"final", r.finalOn.has_value()},
        {"on", r.finalOn ? format::shortDate(*r.finalOn) : std::string("확정 전")},
        {"transferTotal", r.finalOn ? format::won(r.transferTotal) : std::string()},
        {"paid", r.finalOn ? format::count(static_cast<double>(r.paid)) + " / " + places(r.payees) : places(r.paid)},
        {"returned", blankUnless(r.returned, places(r.returned))},
        {"held", blankUnless(r.held, places(r.held))},
        {"margin", r.marginTenths ? format::percent(static_cast<double>(*r.marginTenths) / 10) : std::string()},
    });
  }
  out["records"] = std::move(records);
  return out;
}

}  // namespace tb::session
