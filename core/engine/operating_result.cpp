/*
 * Turns season rows into dated periods, then sets their profits against costs and income for the
 * days they cover. seasonPeriods gives each row a start taken from the row before it, and
 * operatingResult merges the resulting day spans. Monthly amounts are scaled from the covered
 * days, not from the rounded month count.
 */
#include "core/engine/operating_result.h"

#include <algorithm>

#include "core/base/money.h"
#include "core/engine/calendar_date.h"
#include "core/engine/staff_cost.h"
#include "core/text/unicode.h"

namespace tb::engine {
namespace {

// amount × days ÷ days per month, rounded; kept inside the int64 range.
int64_t overMonths(int64_t monthlyKrw, int64_t days) {
  // Dividing by 1461/48 means multiplying by 48 first: 1,000,000 a month over 30 days is
  // 1,440,000,000 / 1461, rounded to 985,626.
  i128 v = roundDiv128(static_cast<i128>(monthlyKrw) * days * kDaysPerMonthDen, kDaysPerMonthNum);
  return static_cast<int64_t>(std::clamp<i128>(v, INT64_MIN, INT64_MAX));
}

}  // namespace

std::vector<SeasonPeriod> seasonPeriods(const std::vector<SeasonRow>& seasons, const OrderedMap<std::string>& starts) {
  std::vector<SeasonPeriod> out;
  for (const auto& r : seasons)
    out.push_back({r.workspaceId, r.workspace, r.season, r.on,
                   r.summary ? std::optional<int64_t>(r.summary->profitKrw) : std::nullopt});
  // Rows of one workspace must end up adjacent and in date order, because the loop below reads the
  // previous row as the previous season.
  std::stable_sort(out.begin(), out.end(), [](const SeasonPeriod& a, const SeasonPeriod& b) {
    if (a.workspaceId != b.workspaceId) return a.workspaceId < b.workspaceId;
    if (a.on != b.on) return a.on < b.on;
    return text::koCompare(a.season, b.season) < 0;
  });
  for (size_t i = 0; i < out.size(); ++i) {
    SeasonPeriod& p = out[i];
    auto on = parseDate(p.on);
    p.first = i == 0 || out[i - 1].workspaceId != p.workspaceId;
    if (!on) continue;
    if (p.first) {
      const std::string* stored = starts.find(startKey(p.workspaceId, p.season));
      // A stored start later than the season's own date is ignored, and the start then stays
      // unknown.
      if (stored && validDate(*stored) && *stored <= p.on) p.start = *stored;
      continue;
    }
    auto previous = parseDate(out[i - 1].on);
    if (!previous) continue;
    CivilDate next = addDays(*previous, 1);
    // Two seasons on one date would put the start after the end, so the later one starts on its
    // own date and covers a single day.
    p.start = dayNumber(next) <= dayNumber(*on) ? formatDate(next) : p.on;
  }
  return out;
}

OperatingResult operatingResult(const std::vector<SeasonPeriod>& periods, const std::optional<CompanyProfile>& profile) {
  OperatingResult r;
  std::vector<std::pair<int64_t, int64_t>> spans;
  for (const auto& p : periods) {
    if (!p.profitKrw) continue;
    auto start = p.start ? parseDate(*p.start) : std::nullopt;
    auto end = parseDate(p.on);
    // A season without a usable span adds neither profit nor days, so both totals describe the
    // same seasons.
    if (!start || !end) {
      r.missing.push_back(p);
      continue;
    }
    r.profitKrw += *p.profitKrw;
    spans.push_back({dayNumber(*start), dayNumber(*end)});
  }
  // Overlapping or touching spans count their days once.
  std::sort(spans.begin(), spans.end());
  int64_t openStart = 0, openEnd = 0;
  bool open = false;
  for (const auto& [from, to] : spans) {
    // The + 1 joins neighbours: days 1-10 and 11-20 become one span of 20. The max keeps the end
    // at 10 when 5-8 follows 1-10.
    if (open && from <= openEnd + 1) {
      openEnd = std::max(openEnd, to);
      continue;
    }
    if (open) r.coveredDays += openEnd - openStart + 1;
    openStart = from;
    openEnd = to;
    open = true;
  }
  if (open) r.coveredDays += openEnd - openStart + 1;
  // A monthly amount of 10 yields tenths of a month: 91 days give 43,680 / 1461, rounded to 30,
  // which reads as 3.0.
  r.monthsTenths = overMonths(10, r.coveredDays);
  r.monthlyKrw = monthlyCost(profile);
  int64_t onceKrw = 0;
  if (profile) {
    r.staffKrw = staffTotal(*profile);
    // Income marked "once" is added whole further down; any other value counts as monthly and is
    // scaled by the covered days.
    for (const auto& line : profile->income) (line.every == "once" ? onceKrw : r.incomeMonthlyKrw) += line.amountKrw;
  }
  r.fixedKrw = overMonths(r.monthlyKrw, r.coveredDays);
  r.incomeKrw = overMonths(r.incomeMonthlyKrw, r.coveredDays) + onceKrw;
  r.operatingKrw = r.profitKrw + r.incomeKrw - r.fixedKrw;
  return r;
}

Json toJson(const SeasonPeriod& p) {
  return Json{{"workspaceId", p.workspaceId},
              {"workspace", p.workspace},
              {"season", p.season},
              {"on", p.on},
              {"profitKrw", p.profitKrw ? Json(*p.profitKrw) : Json(nullptr)},
              {"start", p.start ? Json(*p.start) : Json(nullptr)},
              {"first", p.first}};
}

Json toJson(const OperatingResult& r) {
  Json missing = Json::array();
  for (const auto& p : r.missing) missing.push_back(toJson(p));
  return Json{{"months", scaledNumber(r.monthsTenths, 10)},
              {"monthlyKrw", r.monthlyKrw},
              {"staffKrw", r.staffKrw},
              {"fixedKrw", r.fixedKrw},
              {"profitKrw", r.profitKrw},
              {"incomeMonthlyKrw", r.incomeMonthlyKrw},
              {"incomeKrw", r.incomeKrw},
              {"operatingKrw", r.operatingKrw},
              {"coveredDays", r.coveredDays},
              {"missing", missing}};
}

}  // namespace tb::engine
