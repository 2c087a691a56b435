// Company costs and profit across workspaces: a staff member's monthly cost,
// the company profile with its monthly cost, season profits per workspace and
// the operating result over the months the finalized seasons covered.
#include "core/api/api.h"
#include "core/api/profit_commands.h"
#include "core/api/season_inputs.h"
#include "core/engine/company_profile.h"
#include "core/engine/operating_result.h"
#include "core/engine/season_profit.h"
#include "core/engine/staff_cost.h"

namespace tb::api {
namespace {

using namespace tb::engine;

// Returns a reference to avoid copying large arguments. The null is static so that the reference
// stays valid after the call when the key is missing.
const Json& argOr(const Json& args, const char* key) {
  static const Json none;
  auto it = args.find(key);
  return it == args.end() ? none : *it;
}

// The member must be readable, but the injury rate is optional: a missing one reaches
// readInjuryRate as null.
Result<Reply> staffCostCommand(const Json& args, std::span<const uint8_t>) {
  auto member = readStaffMember(argOr(args, "member"));
  if (!member) return fail("직원 정보(member)를 읽지 못했어요.");
  return Reply{toJson(staffCost(*member, readInjuryRate(argOr(args, "injuryPct")))), {}};
}

// Having no readable profile is not an error. The reply then holds a null company, no staff and a
// staff total of 0, and monthlyCost is given the empty profile to deal with.
Result<Reply> companyProfileCommand(const Json& args, std::span<const uint8_t>) {
  auto profile = readCompanyProfile(argOr(args, "company"));
  Json staff = Json::array();
  if (profile)
    for (const auto& m : profile->staff) {
      // Each entry is the member's own fields plus a cost, worked out with the company's injury
      // rate and not one from the arguments.
      Json entry = toJson(m);
      entry["cost"] = toJson(staffCost(m, profile->injuryRate));
      staff.push_back(std::move(entry));
    }
  return Reply{Json{{"company", profile ? toJson(*profile) : Json(nullptr)},
                    {"monthlyKrw", monthlyCost(profile)},
                    {"staffKrw", profile ? staffTotal(*profile) : 0},
                    {"staff", staff}},
               {}};
}

// The channels are summed into the company total and the seasons are grouped into bars. The total
// may be absent, which the reply shows as null.
Result<Reply> profitByWorkspaceCommand(const Json& args, std::span<const uint8_t>) {
  ProfitByWorkspace p = profitByWorkspace(readWorkspaceMeta(argOr(args, "meta")), stateArg(args));
  Json seasons = Json::array(), channels = Json::array(), bars = Json::array();
  for (const auto& r : p.seasons) seasons.push_back(toJson(r));
  for (const auto& c : p.channels) channels.push_back(toJson(c));
  for (const auto& c : profitBars(p.seasons)) bars.push_back(toJson(c));
  auto total = companyTotal(p.channels);
  return Reply{Json{{"seasons", seasons},
                    {"channels", channels},
                    {"companyTotal", total ? toJson(*total) : Json(nullptr)},
                    {"bars", bars}},
               {}};
}

Result<Reply> operatingResultCommand(const Json& args, std::span<const uint8_t>) {
  // Read first because its stored company is the fallback when the arguments bring no profile.
  WorkspaceMeta meta = readWorkspaceMeta(argOr(args, "meta"));
  // A profile being edited may come beside the stored meta.
  auto profile = readCompanyProfile(args.contains("company") ? args["company"] : meta.company);
  ProfitByWorkspace p = profitByWorkspace(meta, stateArg(args));
  // Without a profile the periods are worked out from an empty set of starts, so they are still
  // listed, and operatingResult receives the empty profile.
  auto periods = seasonPeriods(p.seasons, profile ? profile->starts : OrderedMap<std::string>{});
  Json periodList = Json::array();
  for (const auto& s : periods) periodList.push_back(toJson(s));
  return Reply{Json{{"periods", periodList}, {"result", toJson(operatingResult(periods, profile))}}, {}};
}

}  // namespace

// Appends these commands to the list shared with the other groups, under the engine prefix.
void addProfitCommands(std::vector<Command>& out) {
  out.push_back({"engine.staffCost", staffCostCommand});
  out.push_back({"engine.companyProfile", companyProfileCommand});
  out.push_back({"engine.profitByWorkspace", profitByWorkspaceCommand});
  out.push_back({"engine.operatingResult", operatingResultCommand});
}

}  // namespace tb::api
