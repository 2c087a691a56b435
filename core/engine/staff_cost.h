// What a staff member costs the employer per month under Korean social
// insurance (2026 rates), and the company's monthly cost: fixed costs plus
// every member's total. Whole won, rounded half up at each step.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/base/json.h"
#include "core/engine/company_profile.h"

namespace tb::engine {

// Employer shares. Rates as exact fractions: numerator over denominator.
inline constexpr int64_t kPensionRate = 475, kPensionRateDen = 10000;  // 4.75%
inline constexpr int64_t kPensionBaseMinKrw = 410000, kPensionBaseMaxKrw = 6590000;
inline constexpr int64_t kHealthRate = 3595, kHealthRateDen = 100000;  // 3.595%
inline constexpr int64_t kCareRate = 1314, kCareRateDen = 10000;       // 13.14% of health
inline constexpr int64_t kEmploymentRate = 115, kEmploymentRateDen = 10000;  // 0.9% + 0.25%
inline constexpr int64_t kSeveranceMonths = 12;
inline constexpr int64_t kMinimumHourlyKrw = 10320;  // 2026
// 365.25 days ÷ 12 months ÷ 7 days = 1461/336 weeks per month.
inline constexpr int64_t kWeeksPerMonthNum = 1461, kWeeksPerMonthDen = 336;
// Paid weekly rest: 8 hours at 40 hours a week, none under 15.
inline constexpr int64_t kWeeklyRestMaxHours = 8, kFullWeekHours = 40, kWeeklyRestMinHours = 15;
// Below 60 hours a month: no insurance (but industrial accident), severance or weekly rest.
inline constexpr int64_t kInsuredMonthlyHours = 60;

struct StaffCost {
  int64_t totalKrw = 0, wageKrw = 0, weeklyRestKrw = 0, pensionKrw = 0, healthKrw = 0, careKrw = 0,
          employmentKrw = 0, injuryKrw = 0, severanceKrw = 0;
  bool insured = false;
  std::vector<std::string> notes;
};

// injuryRate in thousandths of a percent (0.7% = 700); nothing counts as 0.
StaffCost staffCost(const StaffMember& member, std::optional<int64_t> injuryRate);
// Σ fixed costs + Σ staff totals; 0 without a profile.
int64_t monthlyCost(const std::optional<CompanyProfile>& profile);
// Σ staff totals alone (the editor shows it beside the fixed costs).
int64_t staffTotal(const CompanyProfile& profile);

Json toJson(const StaffCost& cost);

}  // namespace tb::engine
