// The company profile shared by all workspaces: monthly fixed costs, staff,
// extra income, the industrial-accident insurance rate and the start dates of
// first seasons; its defensive reading and its stored form.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/base/json.h"
#include "core/engine/payout_state.h"

namespace tb::engine {

inline constexpr size_t kCompanyNameMaxChars = 60;
inline constexpr int64_t kMaxWeeklyHoursTenths = 1680;  // 168 hours, one decimal
// The insurance rate is kept to three decimals of a percent (100% = 100000).
inline constexpr int64_t kInjuryScale = 1000;
inline constexpr int64_t kInjuryFull = 100 * kInjuryScale;
// Amounts past a quadrillion won are not real costs; the cap keeps every sum in range.
inline constexpr int64_t kCompanyAmountMaxKrw = 1'000'000'000'000'000;
// Lines kept per list (fixed costs, staff, income); more are dropped on reading.
inline constexpr size_t kCompanyLinesMax = 1000;

struct FixedCost {
  std::string id, name;
  int64_t monthlyKrw = 0;
};

struct StaffMember {
  std::string id, name;
  std::string kind = "salary";  // salary, hourly, freelance
  int64_t monthlyKrw = 0, nontaxKrw = 0, hourlyKrw = 0;
  int64_t weeklyHoursTenths = 0;
};

struct IncomeLine {
  std::string id, name;
  int64_t amountKrw = 0;
  std::string every = "month";  // month or once
  std::optional<std::string> on{};  // once only, for reference
};

struct CompanyProfile {
  std::vector<FixedCost> fixed;
  OrderedMap<std::string> starts;  // startKey(workspace id, season) → YYYY-MM-DD
  std::vector<StaffMember> staff;
  std::optional<int64_t> injuryRate;  // thousandths of a percent, above 0
  std::vector<IncomeLine> income;
};

// The key of a first season's start: workspace id, NUL, season name.
std::string startKey(const std::string& workspaceId, const std::string& season);

// Nothing for a non-object or when every part comes out empty.
std::optional<CompanyProfile> readCompanyProfile(const Json& value);
// Nothing for a non-object; every field defaulted or clamped otherwise.
std::optional<StaffMember> readStaffMember(const Json& value);
// round(pct × 1000) when it lands above 0; capped at 100%.
std::optional<int64_t> readInjuryRate(const Json& value);

// v ÷ scale as JavaScript holds it (whole values as integers): stored
// hours in tenths and rates in thousandths go back out as plain numbers.
Json scaledNumber(int64_t v, int64_t scale);

Json toJson(const CompanyProfile& profile);
Json toJson(const StaffMember& member);

}  // namespace tb::engine
