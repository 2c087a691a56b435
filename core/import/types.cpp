/*
 * Writes the import results as JSON and translates roles to and from their text names. The toJson
 * overloads build on each other: the larger ones fill their lists first, then nest the output of
 * the smaller ones. Members keep the order in which they are added. Depending on the field, an
 * unset value is either written as null or its member is left out, a difference that readers of
 * the JSON can see.
 */
#include "core/import/types.h"

#include <cmath>

namespace tb::import {
namespace {

struct RoleInfo {
  Role role;
  std::string_view name;
  std::string_view label;
};

// Names and labels of the roles, searched by the three lookups below. The name is what a mapping's
// JSON holds, so after a rename roleFromName no longer recognises the old one. A role missing here
// would be written as "ignore".
constexpr RoleInfo kRoles[] = {
    {Role::group, "group", "참여BJ / 그룹"},
    {Role::subject, "subject", "후원자 (아이디·닉)"},
    {Role::amount, "amount", "후원하트 (금액)"},
    {Role::amount2, "amount2", "기여도"},
    {Role::score, "score", "점수"},
    {Role::timestamp, "timestamp", "시간"},
    {Role::source, "source", "출처 (계좌·투네이션 등)"},
    {Role::passthrough, "passthrough", "보존 (기타)"},
    {Role::ignore, "ignore", "무시"},
};

// For members that stay present when unset: the reader gets null, not a missing key.
Json optionalText(const std::optional<std::string>& s) { return s ? Json(*s) : Json(nullptr); }

Json strings(const std::vector<std::string>& list) {
  // Started as an array so that an empty list comes out as [] and not null.
  Json out = Json::array();
  for (const auto& s : list) out.push_back(s);
  return out;
}

Json toJson(const SourceTotal& t) { return Json{{"amount", t.amount}, {"amount2", t.amount2}, {"count", t.count}}; }

Json toJson(const UnitTally& t) { return Json{{"units", t.units}, {"count", t.count}}; }

// The overloads for plain values serve the map template below and must stay above it: for int64_t
// and standard library types, a template's call finds only overloads declared before the template.
Json toJson(const std::string& s) { return Json(s); }

Json toJson(const std::vector<std::string>& list) { return strings(list); }

Json toJson(int64_t v) { return Json(v); }

Json toJson(const MergedInto& m) { return Json{{"names", strings(m.names)}, {"count", m.count}, {"units", m.units}}; }

template <class V>
Json toJson(const OrderedMap<V>& map) {
  // A map value may itself be a map, since the call inside can pick this template again; an empty
  // map gives {}.
  Json out = Json::object();
  for (const auto& [key, value] : map) out[key] = toJson(value);
  return out;
}

Json toJson(const Donor& d) {
  return Json{{"rank", d.rank},     {"id", d.id},           {"nick", d.nick},
              {"amount", d.amount}, {"amount2", d.amount2}, {"count", d.count},
              {"bySource", toJson(d.bySource)}, {"sharePct", jsonNumber(d.sharePct)}};
}

Json toJson(const UnassignedEntry& u) {
  return Json{{"key", u.key},       {"round", u.round},   {"time", u.time},         {"nick", u.nick},
              {"amount", u.amount}, {"source", u.source}, {"assignedTo", u.assignedTo}};
}

Json toJson(const Performer& p) { return Json{{"name", p.name}, {"count", p.count}, {"units", p.units}}; }

}  // namespace

// A role without an entry in kRoles falls back to "ignore", so the result is a name that
// roleFromName can read.
std::string_view roleName(Role role) {
  for (const auto& r : kRoles)
    if (r.role == role) return r.name;
  return "ignore";
}

// The match is exact, case included: "amount" gives Role::amount, "Amount" gives nothing. Unlike
// roleName, it has no fallback, so the caller decides what an unknown name means.
std::optional<Role> roleFromName(std::string_view name) {
  for (const auto& r : kRoles)
    if (r.name == name) return r.role;
  return std::nullopt;
}

std::string_view roleLabel(Role role) {
  for (const auto& r : kRoles)
    if (r.role == role) return r.label;
  return "무시";
}

// Whole values are written as integers, so 1500.0 comes out as 1500 and -0.0 as 0, while 0.5 stays
// a double. Infinity and NaN become null, as JSON has no form for them.
Json jsonNumber(double x) {
  // 2^53: beyond it a double is no longer an exact integer in JavaScript either.
  constexpr double kExactLimit = 9007199254740992.0;
  // The limit also keeps the cast within int64_t: 1e300 is whole too, but casting it would be
  // undefined.
  if (std::isfinite(x) && x == std::floor(x) && std::fabs(x) <= kExactLimit) return Json(static_cast<int64_t>(x));
  if (!std::isfinite(x)) return Json(nullptr);
  return Json(x);
}

Json toJson(const RoleMapping& mapping) {
  Json out = Json::object();
  // The headers are distinct already: appended without the ordered map's search per key.
  auto& members = out.get_ref<Json::object_t&>();
  members.reserve(mapping.size());
  // Appending makes no check, so a repeated header would leave two members with the same key.
  for (const auto& [header, role] : mapping) members.Container::emplace_back(header, std::string(roleName(role)));
  return out;
}

Json toJson(const PlatformMix& mix) {
  auto tally = [](const PlatformTally& t) { return Json{{"rows", t.rows}, {"won", t.won}}; };
  return Json{{"panda", tally(mix.panda)},     {"youtube", tally(mix.youtube)}, {"account", tally(mix.account)},
              {"chzzk", tally(mix.chzzk)},     {"other", tally(mix.other)},     {"otherCodes", strings(mix.otherCodes)}};
}

// The sums in summaryCheck are doubles; through jsonNumber a sum of 1200.0 reaches the reader as
// 1200.
Json toJson(const SummaryCheck& c) {
  Json mismatches = Json::array();
  for (const auto& m : c.mismatches)
    mismatches.push_back({{"name", m.name}, {"summary", jsonNumber(m.summary)}, {"rows", jsonNumber(m.rows)}});
  return Json{{"sheet", c.sheet},
              {"compared", c.compared},
              {"matched", c.matched},
              {"mismatches", std::move(mismatches)},
              {"unassigned", {{"count", c.unassignedCount}, {"amount", jsonNumber(c.unassignedAmount)}}},
              {"summaryTotal", jsonNumber(c.summaryTotal)}};
}

Json toJson(const DuplicateReport& d) {
  return Json{{"rows", d.rows}, {"amount", jsonNumber(d.amount)}, {"sameAs", d.sameAs}, {"whole", d.whole},
              {"within", d.within}};
}

// Optional members are left out when they have nothing to say: a missing noDonorId means false, a
// missing replacedChars means 0. Inside streamDonate, by contrast, an unset platform is null.
Json toJson(const FileReport& r) {
  Json out{{"name", r.name}, {"kind", r.kind}};
  if (r.sheet) out["sheet"] = *r.sheet;
  out["rows"] = r.rows;
  out["skipped"] = r.skipped;
  if (r.summary) out["summary"] = toJson(*r.summary);
  if (r.noDonorId) out["noDonorId"] = true;
  if (r.replacedChars > 0) out["replacedChars"] = r.replacedChars;
  if (r.streamDonate) out["streamDonate"] = {{"platform", optionalText(r.streamDonate->platform)}, {"mix", toJson(r.streamDonate->mix)}};
  if (r.round) out["round"] = *r.round;
  if (r.duplicates) out["duplicates"] = toJson(*r.duplicates);
  return out;
}

Json toJson(const ImportResult& r) {
  Json files = Json::array();
  for (const auto& f : r.files) files.push_back(toJson(f));
  Json out{{"name", r.name},   {"text", r.text}, {"files", std::move(files)}, {"rounds", strings(r.rounds)},
           {"representatives", strings(r.representatives)}};
  if (r.sdPlatform) out["sdPlatform"] = *r.sdPlatform;
  return out;
}

// score and timestamp are null when unset, so a score of 0 stays distinct from no score.
// representative is there only when true.
Json toJson(const DonationRow& row) {
  Json out{{"rowIndex", row.rowIndex},
           {"groupRaw", row.groupRaw},
           {"group", row.group},
           {"rank", row.rank},
           {"subjectId", row.subjectId},
           {"subjectNick", row.subjectNick},
           {"amount", row.amount},
           {"amount2", row.amount2},
           {"score", row.score ? Json(*row.score) : Json(nullptr)},
           {"timestamp", optionalText(row.timestamp)},
           {"source", row.source},
           {"passthrough", toJson(row.passthrough)},
           {"flags", {{"corrected", row.flags.corrected}, {"negativeScore", row.flags.negativeScore}}},
           {"raw", strings(row.raw)}};
  if (row.representative) out["representative"] = true;
  return out;
}

Json toJson(const RefusedRow& row) { return Json{{"rowIndex", row.rowIndex}, {"reason", row.reason}, {"raw", row.raw}}; }

Json toJson(const Issue& i) {
  return Json{{"rowIndex", i.rowIndex}, {"type", i.type},     {"group", i.group},
              {"subject", i.subject},   {"amount", i.amount}, {"note", i.note}};
}

// The donors array is complete before it is moved into the result, which spares copying a long
// list.
Json toJson(const Group& g) {
  Json donors = Json::array();
  for (const auto& d : g.donors) donors.push_back(toJson(d));
  return Json{{"name", g.name},
              {"isRepresentative", g.isRepresentative},
              {"isUnassigned", g.isUnassigned},
              {"count", g.count},
              {"uniqueSubjects", g.uniqueSubjects},
              {"totalAmount", g.totalAmount},
              {"totalAmount2", g.totalAmount2},
              {"bySource", toJson(g.bySource)},
              {"donors", std::move(donors)}};
}

Json toJson(const GroupResult& r) {
  Json groups = Json::array();
  for (const auto& g : r.groups) groups.push_back(toJson(g));
  Json issues = Json::array();
  for (const auto& i : r.issues) issues.push_back(toJson(i));
  return Json{{"groups", std::move(groups)},
              {"issues", std::move(issues)},
              {"totals",
               {{"count", r.totals.count},
                {"uniqueSubjects", r.totals.uniqueSubjects},
                {"totalAmount", r.totals.totalAmount},
                {"totalAmount2", r.totals.totalAmount2},
                {"groupCount", r.totals.groupCount}}}};
}

Json toJson(const FileInterpretation& fi) {
  Json rows = Json::array();
  for (const auto& r : fi.rows) rows.push_back(toJson(r));
  Json unassigned = Json::array();
  for (const auto& u : fi.unassigned) unassigned.push_back(toJson(u));
  Json performers = Json::array();
  for (const auto& p : fi.performers) performers.push_back(toJson(p));
  Json out{{"headers", strings(fi.headers)},
           {"mapping", toJson(fi.mapping)},
           {"result", toJson(fi.result)},
           {"rows", std::move(rows)},
           {"rowCount", fi.rowCount},
           {"readCount", fi.readCount},
           {"skipped", fi.skipped},
           {"unread", {{"bad", fi.unread.bad}, {"notUnit", fi.unread.notUnit}}},
           {"totalUnits", fi.totalUnits},
           {"sourceTotals", toJson(fi.sourceTotals)},
           {"groupSources", toJson(fi.groupSources)},
           {"groupSites", toJson(fi.groupSites)},
           {"rounds", strings(fi.rounds)},
           {"unassigned", std::move(unassigned)},
           {"fileRanks", toJson(fi.fileRanks)},
           {"roundBjs", toJson(fi.roundBjs)},
           {"roundDates", toJson(fi.roundDates)},
           {"contribution", fi.contribution}};
  // Added after the fixed members because they may be absent; with insertion order kept, they come
  // between contribution and merged.
  if (fi.unitKrw) out["unitKrw"] = *fi.unitKrw;
  // The member can be present with neither platform set: detected and used are then both null
  // beside the mix.
  if (fi.streamDonate)
    out["streamDonate"] = {{"mix", toJson(fi.streamDonate->mix)},
                           {"detected", optionalText(fi.streamDonate->detected)},
                           {"used", optionalText(fi.streamDonate->used)}};
  out["merged"] = toJson(fi.merged);
  out["skippedAliases"] = toJson(fi.skippedAliases);
  out["performers"] = std::move(performers);
  out["excluded"] = toJson(fi.excluded);
  return out;
}

}  // namespace tb::import
