/*
 * Turns one staff record into a monthly cost breakdown, then adds breakdowns up into company
 * totals. A freelancer's pay passes straight through; other kinds first yield a wage and an
 * insurable amount, from which contributions and severance are taken. staffTotal runs staffCost
 * over the whole staff and monthlyCost builds on staffTotal, so a rule changed in staffCost
 * reaches both sums. Parts are rounded before they are added, so the total equals the sum of the
 * displayed parts.
 */
#include "core/engine/staff_cost.h"

#include <algorithm>

#include "core/base/money.h"
#include "core/format/korean.h"

namespace tb::engine {
namespace {

// The product is formed in 128 bits so won times rate cannot overflow before the division;
// 3,000,000 at 475/10000 gives 142,500.
int64_t share(int64_t krw, int64_t num, int64_t den) {
  return static_cast<int64_t>(roundDiv128(static_cast<i128>(krw) * num, den));
}

// Hourly pay over a month: krw × hundredths of hours × weeks per month.
int64_t monthlyHourly(int64_t hourlyKrw, int64_t hoursHundredths) {
  return static_cast<int64_t>(roundDiv128(static_cast<i128>(hourlyKrw) * hoursHundredths * kWeeksPerMonthNum,
                                          static_cast<i128>(100) * kWeeksPerMonthDen));
}

}  // namespace

StaffCost staffCost(const StaffMember& m, std::optional<int64_t> injuryRate) {
  StaffCost c;
  if (m.kind == "freelance") {
    c.wageKrw = c.totalKrw = m.monthlyKrw;
    return c;
  }
  int64_t insurable = 0;
  if (m.kind == "hourly") {
    // Twenty hours a week is 200 tenths: 2000 hundredths worked plus 400 of paid rest, so 24 hours
    // are paid.
    int64_t hoursTenths = std::min(m.weeklyHoursTenths, kMaxWeeklyHoursTenths);
    // Rest hours = min(8, hours ÷ 40 × 8) = hours ÷ 5, exact in hundredths of an hour.
    int64_t restHundredths = hoursTenths >= kWeeklyRestMinHours * 10
                                 ? std::min(kWeeklyRestMaxHours * 100, hoursTenths * 10 * kWeeklyRestMaxHours / kFullWeekHours)
                                 : 0;
    c.wageKrw = monthlyHourly(m.hourlyKrw, hoursTenths * 10 + restHundredths);
    // Already contained in wageKrw, so it must stay out of the total below.
    c.weeklyRestKrw = monthlyHourly(m.hourlyKrw, restHundredths);
    insurable = c.wageKrw;
    // Cross-multiplied to avoid a rounded monthly figure: 138 tenths × 1461 = 201,618 reaches 600
    // × 336 = 201,600, while 137 tenths does not.
    c.insured = static_cast<i128>(hoursTenths) * kWeeksPerMonthNum >=
                static_cast<i128>(kInsuredMonthlyHours) * 10 * kWeeksPerMonthDen;
    if (m.hourlyKrw > 0 && m.hourlyKrw < kMinimumHourlyKrw)
      c.notes.push_back("시급이 2026년 최저임금 " + tb::format::count(kMinimumHourlyKrw) + "원보다 낮아요");
    if (!c.insured && hoursTenths > 0)
      c.notes.push_back("월 60시간 미만이라 4대보험(산재 빼고) · 퇴직금 · 주휴 대상이 아니에요");
  } else {
    c.wageKrw = m.monthlyKrw;
    c.insured = c.wageKrw > 0;
    insurable = std::max<int64_t>(0, c.wageKrw - m.nontaxKrw);
  }
  // Without this exit, an insured hourly member with no pay would still be charged pension on the
  // minimum base. The notes survive.
  if (c.wageKrw == 0) {
    StaffCost zero;
    zero.notes = std::move(c.notes);
    return zero;
  }
  if (c.insured) {
    // Only pension uses the clamped base: an insurable 300,000 is charged as 410,000, giving
    // 19,475.
    int64_t base = std::clamp(insurable, kPensionBaseMinKrw, kPensionBaseMaxKrw);
    c.pensionKrw = share(base, kPensionRate, kPensionRateDen);
    c.healthKrw = share(insurable, kHealthRate, kHealthRateDen);
    c.careKrw = share(c.healthKrw, kCareRate, kCareRateDen);
    c.employmentKrw = share(insurable, kEmploymentRate, kEmploymentRateDen);
    c.severanceKrw = share(c.wageKrw, 1, kSeveranceMonths);
  }
  // Outside the insured block because industrial accident cover also applies to staff below the
  // hours threshold.
  c.injuryKrw = share(insurable, injuryRate.value_or(0), kInjuryFull);
  c.totalKrw =
      c.wageKrw + c.pensionKrw + c.healthKrw + c.careKrw + c.employmentKrw + c.injuryKrw + c.severanceKrw;
  return c;
}

int64_t staffTotal(const CompanyProfile& p) {
  int64_t sum = 0;
  for (const auto& m : p.staff) sum += staffCost(m, p.injuryRate).totalKrw;
  return sum;
}

int64_t monthlyCost(const std::optional<CompanyProfile>& p) {
  if (!p) return 0;
  int64_t sum = staffTotal(*p);
  for (const auto& f : p->fixed) sum += f.monthlyKrw;
  return sum;
}

Json toJson(const StaffCost& c) {
  return Json{{"totalKrw", c.totalKrw},         {"wageKrw", c.wageKrw},         {"weeklyRestKrw", c.weeklyRestKrw},
              {"pensionKrw", c.pensionKrw},     {"healthKrw", c.healthKrw},     {"careKrw", c.careKrw},
              {"employmentKrw", c.employmentKrw}, {"injuryKrw", c.injuryKrw}, {"severanceKrw", c.severanceKrw},
              {"insured", c.insured},           {"notes", c.notes}};
}

}  // namespace tb::engine
