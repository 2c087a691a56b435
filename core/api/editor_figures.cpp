// The setting editors' figures, so the page adds and multiplies no money:
// the file's sources with their won and matching fee rule, each rule's tally,
// and the sum of typed lines.
#include "core/api/editor_figures.h"

#include "core/api/api.h"
#include "core/api/season_inputs.h"
#include "core/engine/settle_session.h"
#include "core/engine/source_fees.h"

namespace tb::api {
namespace {

using namespace tb::engine;

// The unit won given, else the state's.
UnitWon unitArg(const Json& args, const PayoutState& state) {
  auto it = args.find("unitKrw");
  double unit = it != args.end() && it->is_number() ? it->get<double>() : state.config.unitKrw;
  return UnitWon::of(unit);
}

// A rule with exactly three names lists them with "more" false; a fourth is left out and sets it.
constexpr size_t kListedNames = 3;

// Walks the sources once, emitting a row for each and adding it to the tally of its rule, or to
// the unmatched one.
Result<Reply> feeSourcesCommand(const Json& args, std::span<const uint8_t>) {
  PayoutState state = stateArg(args);
  const auto& rules = state.config.sourceFees;
  UnitWon u = unitArg(args, state);
  auto totals = args.find("sourceTotals");
  // Wrapped as a small interpretation so that readComputed parses the totals; absent totals become
  // an empty object.
  FileInterpretation fi = readComputed(Json{{"sourceTotals", totals != args.end() ? *totals : Json::object()}});
  Json sources = Json::array();
  struct Tally {
    int64_t count = 0, krw = 0;
    std::vector<std::string> names;
  };
  // One tally per rule in the order of sourceFees, kept even when nothing matches, so the index in
  // a source's "rule" also points into the "rules" reply.
  std::vector<Tally> perRule(rules.size());
  Tally unmatched;
  for (const SourceEntry& e : sourceEntries(fi.sourceTotals, rules)) {
    // Floored per source before adding, so a tally equals the sum of its rows. Two sources of 1
    // unit at 1.5 won give 1 + 1 = 2, not 3.
    int64_t krw = wonFloor(e.units, u);
    sources.push_back(Json{{"source", e.source},
                           {"count", e.count},
                           {"krw", krw},
                           {"rule", e.fee ? Json(*e.fee) : Json(nullptr)}});
    Tally& t = e.fee ? perRule[*e.fee] : unmatched;
    t.count += e.count;
    t.krw += krw;
    // A source without a name still counts towards the money; only the name list skips it.
    if (!e.source.empty()) t.names.push_back(e.source);
  }
  Json ruleList = Json::array();
  for (const Tally& t : perRule) {
    Json names = Json::array();
    for (size_t i = 0; i < t.names.size() && i < kListedNames; ++i) names.push_back(t.names[i]);
    ruleList.push_back(Json{{"count", t.count}, {"krw", t.krw}, {"names", names}, {"more", t.names.size() > kListedNames}});
  }
  return Reply{Json{{"sources", sources},
                    {"rules", ruleList},
                    {"unmatched", Json{{"count", unmatched.count}, {"krw", unmatched.krw}}}},
               {}};
}

int64_t integerOf(const Json& j) {
  // Integers are read directly because a double loses digits above 2^53. Other numbers are cut
  // towards zero, 1200.9 to 1200, and anything else counts as 0.
  if (j.is_number_integer()) return j.get<int64_t>();
  if (j.is_number()) return static_cast<int64_t>(j.get<double>());
  return 0;
}

// Each amount is cut to whole won before adding, so 0.6 and 0.6 sum to 0. A missing or non-array
// "amounts" also gives 0.
Result<Reply> sumCommand(const Json& args, std::span<const uint8_t>) {
  int64_t total = 0;
  if (auto it = args.find("amounts"); it != args.end() && it->is_array())
    for (const auto& v : *it) total += integerOf(v);
  return Reply{Json(total), {}};
}

}  // namespace

// Called by addEngineCommands rather than by the registry itself.
void addEditorFigureCommands(std::vector<Command>& out) {
  out.push_back({"figures.feeSources", feeSourcesCommand});
  out.push_back({"figures.sum", sumCommand});
}

}  // namespace tb::api
