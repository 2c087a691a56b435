/*
 * Builds the short JSON of a season by laying the interpretation's figures over a copy of the
 * import result. Keys the import result already has under the same names are replaced by the
 * interpretation's values, and its other keys stay.
 */
#include "core/api/season_summary.h"

namespace tb::api {

Json seasonSummary(const Json& imported, const import::FileInterpretation& fi) {
  // Works on a copy, so the caller's import result keeps its text; a null or other non-object one
  // starts as an empty object.
  Json out = imported.is_object() ? imported : Json::object();
  out.erase("text");
  Json groups = Json::array();
  for (const auto& g : fi.result.groups)
    groups.push_back(Json{{"name", g.name},
                          {"isRepresentative", g.isRepresentative},
                          {"isUnassigned", g.isUnassigned},
                          {"count", g.count},
                          {"uniqueSubjects", g.uniqueSubjects},
                          {"totalAmount", g.totalAmount},
                          {"totalAmount2", g.totalAmount2}});
  out["rowCount"] = fi.rowCount;
  out["readCount"] = fi.readCount;
  out["skipped"] = fi.skipped;
  out["unread"] = Json{{"bad", fi.unread.bad}, {"notUnit", fi.unread.notUnit}};
  out["totalUnits"] = fi.totalUnits;
  out["totals"] = Json{{"count", fi.result.totals.count},
                       {"uniqueSubjects", fi.result.totals.uniqueSubjects},
                       {"totalAmount", fi.result.totals.totalAmount},
                       {"totalAmount2", fi.result.totals.totalAmount2},
                       {"groupCount", fi.result.totals.groupCount}};
  out["groups"] = std::move(groups);
  // Issues and unassigned donations go in by number only.
  out["issueCount"] = static_cast<int64_t>(fi.result.issues.size());
  out["unassignedCount"] = static_cast<int64_t>(fi.unassigned.size());
  return out;
}

}  // namespace tb::api
