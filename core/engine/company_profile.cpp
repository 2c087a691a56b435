/*
 * Reads a company profile out of loosely typed JSON and writes it back. Reading drops list entries
 * that are not objects, caps amounts and list lengths, and turns decimals into scaled integers;
 * writing divides those integers back into plain numbers. A profile left with no content reads as
 * nothing, so callers have one form of "empty" to handle.
 */
#include "core/engine/company_profile.h"

#include <algorithm>
#include <cmath>

#include "core/base/money.h"
#include "core/engine/arith.h"
#include "core/engine/calendar_date.h"
#include "core/engine/stored_fields.h"
#include "core/xlsx/sheet_names.h"

namespace tb::engine {
namespace {

using namespace stored;

constexpr std::string_view kStaffKinds[] = {"salary", "hourly", "freelance"};

// The cap applies to one amount at a time; together with the line limit it keeps sums over a list
// within 64 bits.
int64_t amount(const Json& j, std::string_view key) { return std::min(wholeWon(j, key), kCompanyAmountMaxKrw); }

std::string shortName(const Json& j) { return xlsx::firstCodePoints(text(j, "name"), kCompanyNameMaxChars); }

std::vector<FixedCost> readFixed(const Json* list) {
  std::vector<FixedCost> out;
  if (!list || !list->is_array()) return out;
  for (const auto& e : *list)
    if (e.is_object() && out.size() < kCompanyLinesMax) out.push_back({text(e, "id"), shortName(e), amount(e, "monthlyKrw")});
  return out;
}

std::vector<IncomeLine> readIncome(const Json* list) {
  std::vector<IncomeLine> out;
  if (!list || !list->is_array()) return out;
  for (const auto& e : *list) {
    if (!e.is_object() || out.size() >= kCompanyLinesMax) continue;
    IncomeLine line{text(e, "id"), shortName(e), amount(e, "amountKrw")};
    // Any other value, or none, leaves the line monthly, and a date given with it is dropped. A
    // one-off line with an invalid date is kept without the date.
    if (text(e, "every") == "once") {
      line.every = "once";
      if (auto on = optText(e, "on"); on && validDate(*on)) line.on = *on;
    }
    out.push_back(std::move(line));
  }
  return out;
}

OrderedMap<std::string> readStarts(const Json* map) {
  OrderedMap<std::string> out;
  if (!map || !map->is_object()) return out;
  for (const auto& [key, date] : map->items())
    if (date.is_string() && validDate(date.get<std::string>())) out[key] = date.get<std::string>();
  return out;
}

}  // namespace

// The NUL keeps the two parts apart: "a" + "bc" and "ab" + "c" would otherwise give the same key.
// It is appended as a char because a "\0" literal would add nothing.
std::string startKey(const std::string& workspaceId, const std::string& season) {
  std::string key = workspaceId;
  key += '\0';
  key += season;
  return key;
}

Json scaledNumber(int64_t v, int64_t scale) {
  return tb::import::jsonNumber(static_cast<double>(v) / static_cast<double>(scale));
}

std::optional<int64_t> readInjuryRate(const Json& value) {
  if (!value.is_number()) return std::nullopt;
  double pct = value.get<double>();
  if (!std::isfinite(pct)) return std::nullopt;
  // Capping before the multiplication keeps the conversion to an integer in range. 0.966 becomes
  // 966, while 0.0004 rounds to 0 and counts as no rate.
  double rate = jsRound(std::min(pct, 100.0) * kInjuryScale);
  if (rate <= 0) return std::nullopt;
  return std::min<int64_t>(static_cast<int64_t>(rate), kInjuryFull);
}

std::optional<StaffMember> readStaffMember(const Json& e) {
  if (!e.is_object()) return std::nullopt;
  StaffMember m;
  m.id = text(e, "id");
  m.name = shortName(e);
  std::string kind = text(e, "kind");
  // An unknown kind leaves the default "salary" instead of rejecting the member.
  if (std::find(std::begin(kStaffKinds), std::end(kStaffKinds), kind) != std::end(kStaffKinds)) m.kind = kind;
  m.monthlyKrw = amount(e, "monthlyKrw");
  m.nontaxKrw = amount(e, "nontaxKrw");
  m.hourlyKrw = amount(e, "hourlyKrw");
  double hours = std::clamp(number(e, "weeklyHours").value_or(0), 0.0, 168.0);
  // Hours are kept to one decimal: 12.34 becomes 123 tenths.
  m.weeklyHoursTenths = std::clamp<int64_t>(jsRoundToInt(hours * 10), 0, kMaxWeeklyHoursTenths);
  return m;
}

std::optional<CompanyProfile> readCompanyProfile(const Json& value) {
  if (!value.is_object()) return std::nullopt;
  CompanyProfile p;
  p.fixed = readFixed(member(value, "fixed"));
  p.starts = readStarts(member(value, "starts"));
  if (const Json* staff = member(value, "staff"); staff && staff->is_array())
    for (const auto& e : *staff)
      if (auto m = readStaffMember(e); m && p.staff.size() < kCompanyLinesMax) p.staff.push_back(std::move(*m));
  if (const Json* rate = member(value, "injuryPct")) p.injuryRate = readInjuryRate(*rate);
  p.income = readIncome(member(value, "income"));
  // Judged on what survived reading, so an object holding nothing but unusable entries also gives
  // nothing.
  if (p.fixed.empty() && p.starts.empty() && p.staff.empty() && !p.injuryRate && p.income.empty())
    return std::nullopt;
  return p;
}

Json toJson(const StaffMember& m) {
  return Json{{"id", m.id},
              {"name", m.name},
              {"kind", m.kind},
              {"monthlyKrw", m.monthlyKrw},
              {"nontaxKrw", m.nontaxKrw},
              {"hourlyKrw", m.hourlyKrw},
              {"weeklyHours", scaledNumber(m.weeklyHoursTenths, 10)}};
}

Json toJson(const CompanyProfile& p) {
  Json fixed = Json::array(), starts = Json::object();
  for (const auto& f : p.fixed) fixed.push_back(Json{{"id", f.id}, {"name", f.name}, {"monthlyKrw", f.monthlyKrw}});
  for (const auto& [key, date] : p.starts) starts[key] = date;
  // These two parts are written even when empty; staff, rate and income appear only when they hold
  // something, which reads back the same.
  Json out{{"fixed", fixed}, {"starts", starts}};
  if (!p.staff.empty()) {
    Json staff = Json::array();
    for (const auto& m : p.staff) staff.push_back(toJson(m));
    out["staff"] = staff;
  }
  if (p.injuryRate) out["injuryPct"] = scaledNumber(*p.injuryRate, kInjuryScale);
  if (!p.income.empty()) {
    Json income = Json::array();
    for (const auto& i : p.income) {
      Json line{{"id", i.id}, {"name", i.name}, {"amountKrw", i.amountKrw}, {"every", i.every}};
      if (i.on) line["on"] = *i.on;
      income.push_back(std::move(line));
    }
    out["income"] = income;
  }
  return out;
}

}  // namespace tb::engine
