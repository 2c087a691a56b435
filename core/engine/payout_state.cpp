/*
 * Turns stored settlement JSON into a PayoutState and back again. Reading goes top down: readState
 * parses the text, compares its version mark once, and passes the resulting legacy flag to the
 * config, rule, baseline and profile readers, while small helpers filter each list or map. Readers
 * do not report bad input: an entry is skipped, a field takes its default, or an optional stays
 * unset. The toJson overloads mirror the readers key by key and leave out many optional parts when
 * they are unset or empty. A key added on one side therefore needs its partner on the other, or it
 * is lost at the next save.
 */
#include "core/engine/payout_state.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "core/engine/calendar_date.h"
#include "core/engine/p2p_sites.h"
#include "core/engine/stored_fields.h"
#include "core/engine/text_keys.h"
#include "core/import/types.h"
#include "core/text/unicode.h"
#include "core/text/utf8.h"

namespace tb::engine {
namespace {

// Matching is by exact spelling, so "Panda" is not a platform. readConfig turns an unlisted name
// into "", while readProfiles drops the whole profile.
constexpr std::string_view kPlatforms[] = {"panda", "youtube", "soop", "chzzk"};
constexpr std::string_view kTaxModes[] = {"none", "withholding33", "vat10"};

using stored::isTrue;
using stored::member;
using stored::number;
using stored::optText;
using stored::text;
using stored::wholeTowardZero;

// Percentages are stored as plain numbers but held as Bp. A missing or non-numeric value gives
// nullopt, so each caller decides whether that means unset, 0 or another default.
std::optional<Bp> pct(const Json& j, std::string_view key) {
  auto v = number(j, key);
  if (!v) return std::nullopt;
  return basisPoints(*v);
}

// A blank note becomes unset, and the writers then omit its key. A note with content is kept
// untrimmed.
std::optional<std::string> noteText(const Json& j) {
  std::string n = text(j, "note");
  if (isBlank(n)) return std::nullopt;
  return n;
}

// Entries keep their order. One without a readable amount stays in the list with 0, so its label
// is not lost; fractions are cut toward zero, so 1500.9 becomes 1500 and -1500.9 becomes -1500.
std::vector<Line> readLines(const Json* list) {
  std::vector<Line> out;
  if (!list || !list->is_array()) return out;
  for (const auto& e : *list) {
    if (!e.is_object()) continue;
    auto amount = number(e, "amount");
    out.push_back({text(e, "label"), amount ? wholeTowardZero(*amount) : 0});
  }
  return out;
}

// Non-string entries are skipped. With dedupe, the first occurrence keeps its place and later
// exact repeats are dropped: a, b, a gives a, b.
std::vector<std::string> readStrings(const Json* list, bool dedupe) {
  std::vector<std::string> out;
  if (!list || !list->is_array()) return out;
  for (const auto& e : *list) {
    if (!e.is_string()) continue;
    auto s = e.get<std::string>();
    if (dedupe && std::find(out.begin(), out.end(), s) != out.end()) continue;
    out.push_back(std::move(s));
  }
  return out;
}

std::vector<SourceFeeRule> readSourceFees(const Json* list) {
  std::vector<SourceFeeRule> out;
  if (!list || !list->is_array()) return out;
  for (const auto& e : *list) {
    if (!e.is_object()) continue;
    SourceFeeRule r;
    auto id = optText(e, "id");
    // A missing or empty id is made from the position among the kept rules, not the stored list:
    // if a non-object comes first and a rule without an id second, that rule becomes "fee1". The
    // id is written out on saving, so it no longer depends on position afterwards.
    r.id = id && !id->empty() ? *id : "fee" + std::to_string(out.size() + 1);
    r.label = text(e, "label");
    r.keywords = readStrings(member(e, "keywords"), false);
    r.deductBp = pct(e, "deductPct").value_or(0);
    // Negative amounts are raised to 0, and a missing one counts as 0.
    r.perCountKrw = std::max<int64_t>(0, wholeTowardZero(number(e, "perCountKrw").value_or(0)));
    r.exact = isTrue(e, "exact");
    out.push_back(std::move(r));
  }
  return out;
}

std::vector<McFee> readMcFees(const Json* list) {
  std::vector<McFee> out;
  if (!list || !list->is_array()) return out;
  for (const auto& e : *list) {
    if (!e.is_object()) continue;
    McFee m;
    m.name = text(e, "name");
    m.bp = pct(e, "pct").value_or(0);
    // Anything but the exact word "net" means gross, so a misspelt basis does not discard the fee.
    m.basis = text(e, "basis") == "net" ? "net" : "gross";
    out.push_back(std::move(m));
  }
  return out;
}

// Gives the stored mode when it is a listed one, otherwise the fallback, so the result is valid as
// long as the fallback is.
std::string validMode(const Json& j, std::string_view key, std::string fallback) {
  std::string m = text(j, key);
  return isTaxMode(m) ? m : fallback;
}

std::vector<AgencyRecord> readAgencies(const Json* list) {
  std::vector<AgencyRecord> out;
  if (!list || !list->is_array()) return out;
  for (const auto& e : *list) {
    if (!e.is_object()) continue;
    AgencyRecord a;
    // The name is trimmed before the test, so a record whose name is only spaces is skipped as
    // nameless.
    a.name = trimmed(text(e, "name"));
    if (a.name.empty()) continue;
    // The fee stays optional here, unlike the MC fee above: an unset fee and a fee of 0 are
    // different states, and toJson writes them as null and 0.
    a.feeBp = pct(e, "feePct");
    a.taxMode = validMode(e, "taxMode", "none");
    a.account = text(e, "account");
    a.bizNo = text(e, "bizNo");
    a.note = noteText(e);
    a.codeBp = pct(e, "codePct");
    out.push_back(std::move(a));
  }
  return out;
}

// Gives a cycle only when its kind and its number are both valid; there is no partial or corrected
// result. The field that belongs to the other kind is set to 0.
std::optional<PayCycle> readCycle(const Json* v) {
  if (!v || !v->is_object()) return std::nullopt;
  auto whole = [&](std::string_view key) -> std::optional<int> {
    auto n = number(*v, key);
    // Fractions are refused rather than cut, so weekday 1.5 gives no cycle instead of Monday.
    if (!n || std::trunc(*n) != *n) return std::nullopt;
    return static_cast<int>(*n);
  };
  std::string every = text(*v, "every");
  if (every == "week") {
    auto wd = whole("weekday");
    if (wd && *wd >= 0 && *wd <= 6) return PayCycle{"week", *wd, 0};
  } else if (every == "month") {
    auto d = whole("day");
    // Days 29 to 31 are refused because not every month has them; -1 stands for the last day
    // instead.
    if (d && ((*d >= 1 && *d <= 28) || *d == -1)) return PayCycle{"month", 0, *d};
  }
  return std::nullopt;
}

// Keeps only the operator's departures from what siteKind already says, keyed by the code that
// siteCode derives from the stored key. If two keys lead to the same code, the later one kept
// wins.
OrderedMap<std::string> readSiteRules(const Json* v) {
  OrderedMap<std::string> out;
  if (!v || !v->is_object()) return out;
  for (const auto& [key, value] : v->items()) {
    std::string code = siteCode(key);
    if (code.empty() || !value.is_string()) continue;
    std::string rule = value.get<std::string>();
    if (rule != "p2p" && rule != "normal") continue;
    std::string_view kind = siteKind(code);
    std::string own = kind == "p2p" ? "p2p" : "normal";
    // A rule that repeats the built-in kind is dropped: "p2p" for a p2p site goes, "normal" for it
    // stays. For an unknown site both rules are kept, since there is no built-in kind to repeat.
    if (kind != "unknown" && rule == own) continue;
    out[code] = rule;
  }
  return out;
}

std::optional<std::string> readPayDate(const Json& j) {
  auto d = optText(j, "payDate");
  if (d && validDate(*d)) return d;
  return std::nullopt;
}

// Reads one payee's rule. Missing percentages stay unset instead of becoming 0, and a basis other
// than "none" counts as "amount".
PayeeRule readRule(const Json& e, bool legacy) {
  PayeeRule r;
  r.basis = text(e, "basis") == "none" ? "none" : "amount";
  r.rateBp = pct(e, "ratePct");
  r.supports = readLines(member(e, "supports"));
  r.deductions = readLines(member(e, "deductions"));
  std::string mode = text(e, "taxMode");
  if (isTaxMode(mode)) {
    // In legacy data "none" is not taken as an explicit choice, so the mode stays unset. In
    // current data "none" is kept as a real setting.
    if (!(legacy && mode == "none")) r.taxMode = mode;
  } else if (isTrue(e, "withholding")) {
    r.taxMode = "withholding33";
  }
  r.account = text(e, "account");
  r.agency = text(e, "agency");
  r.bizNo = text(e, "bizNo");
  r.note = noteText(e);
  r.codeBp = pct(e, "codePct");
  r.agencyFeeBp = pct(e, "agencyFeePct");
  return r;
}

// Any object yields a baseline, even an empty one: missing config or rules are read from an empty
// object and so take their defaults. The caller's legacy flag is passed on, because the baseline
// was stored in the same form as the state around it.
std::optional<Baseline> readBaseline(const Json* v, bool legacy) {
  if (!v || !v->is_object()) return std::nullopt;
  Baseline b;
  b.on = text(*v, "on");
  b.config = readConfig(member(*v, "config") ? *member(*v, "config") : Json::object(), legacy);
  b.rules = readRules(member(*v, "rules") ? *member(*v, "rules") : Json::object(), legacy);
  return b;
}

OrderedMap<std::string> readAliases(const Json* v) {
  OrderedMap<std::string> raw;
  if (!v || !v->is_object()) return raw;
  for (const auto& [k, val] : v->items())
    if (val.is_string()) raw[k] = val.get<std::string>();
  return normalizeAliases(raw);
}

// Cuts by code points, not bytes, so a multi-byte character is not split. Two hundred Hangul
// syllables pass whole although they take 600 bytes in UTF-8. A shorter string comes back
// unchanged.
std::string firstCodePoints(const std::string& s, size_t n) {
  size_t pos = 0, count = 0;
  while (pos < s.size() && count < n) {
    text::nextCodePoint(s, pos);
    ++count;
  }
  return s.substr(0, pos);
}

// Marks are nested as period, then key. A mark without a numeric amount is dropped, and a period
// left with no marks disappears instead of staying as an empty map.
OrderedMap<OrderedMap<PaidMark>> readPaid(const Json* v) {
  OrderedMap<OrderedMap<PaidMark>> out;
  if (!v || !v->is_object()) return out;
  for (const auto& [period, marks] : v->items()) {
    if (!marks.is_object()) continue;
    OrderedMap<PaidMark> kept;
    for (const auto& [key, m] : marks.items()) {
      auto amount = number(m, "amount");
      if (!m.is_object() || !amount) continue;
      PaidMark p;
      p.amount = wholeTowardZero(*amount);
      p.on = text(m, "on");
      p.keyed = isTrue(m, "keyed");
      // An empty account is treated as unset. A longer one is cut to kPaidAccountMaxChars code
      // points.
      if (auto acc = optText(m, "account"); acc && !acc->empty())
        p.account = firstCodePoints(*acc, kPaidAccountMaxChars);
      p.returned = optText(m, "returned");
      kept[key] = std::move(p);
    }
    if (!kept.empty()) out[period] = std::move(kept);
  }
  return out;
}

OrderedMap<OrderedMap<Hold>> readHolds(const Json* v) {
  OrderedMap<OrderedMap<Hold>> out;
  if (!v || !v->is_object()) return out;
  for (const auto& [period, holds] : v->items()) {
    if (!holds.is_object()) continue;
    OrderedMap<Hold> kept;
    for (const auto& [key, h] : holds.items()) {
      std::string reason = text(h, "reason");
      // The reason must equal one of kHoldReasons exactly. Rewording an entry there makes stored
      // holds with the old wording vanish on the next read.
      if (std::find(std::begin(kHoldReasons), std::end(kHoldReasons), reason) == std::end(kHoldReasons)) continue;
      kept[key] = Hold{reason, text(h, "on")};
    }
    if (!kept.empty()) out[period] = std::move(kept);
  }
  return out;
}

// Snapshots are copied without looking inside, so fields unknown to this code survive a read and a
// save. Only values that are not objects are dropped.
OrderedMap<Json> readFinals(const Json* v) {
  OrderedMap<Json> out;
  if (!v || !v->is_object()) return out;
  for (const auto& [period, snap] : v->items())
    if (snap.is_object()) out[period] = snap;
  return out;
}

std::vector<ShareLink> readShareLinks(const Json* v) {
  std::vector<ShareLink> out;
  if (!v || !v->is_array()) return out;
  for (const auto& e : *v) {
    auto id = optText(e, "id"), agency = optText(e, "agency"), key = optText(e, "linkKey"),
         created = optText(e, "createdAt"), expires = optText(e, "expiresAt");
    // These five fields are required together, and a link missing one of them is dropped whole.
    // The other three may be absent and then stay unset.
    if (!id || !agency || !key || !created || !expires) continue;
    out.push_back({*id, *agency, *key, *created, *expires, optText(e, "contentKey"), optText(e, "digest"),
                   optText(e, "updatedAt")});
  }
  return out;
}

OrderedMap<ChannelIds> readChannels(const Json* v) {
  OrderedMap<ChannelIds> out;
  if (!v || !v->is_object()) return out;
  for (const auto& [name, ids] : v->items())
    if (auto c = readChannelIds(ids)) out[name] = *c;
  return out;
}

// Each profile is a smaller state of its own for one platform, read with the same helpers and the
// same legacy flag as the main state. Marks, finals and holds are not part of it.
OrderedMap<Profile> readProfiles(const Json* v, bool legacy) {
  OrderedMap<Profile> out;
  if (!v || !v->is_object()) return out;
  for (const auto& [platform, p] : v->items()) {
    if (!isPlatform(platform) || !p.is_object()) continue;
    Profile prof;
    prof.config = readConfig(member(p, "config") ? *member(p, "config") : Json::object(), legacy);
    // The map key decides the platform, replacing whatever the stored config says, so key and
    // config cannot disagree.
    prof.config.platform = platform;
    prof.rules = readRules(member(p, "rules") ? *member(p, "rules") : Json::object(), legacy);
    prof.answered = readStrings(member(p, "answered"), true);
    prof.aliases = readAliases(member(p, "aliases"));
    prof.baseline = readBaseline(member(p, "baseline"), legacy);
    out[platform] = std::move(prof);
  }
  return out;
}

// ---- Stored form ----

Json pctJson(std::optional<Bp> bp) { return bp ? tb::import::jsonNumber(pctOf(*bp)) : Json(nullptr); }

// Returns an empty array, not null, for an empty list, because out starts as an array. The string
// and alias writers below do likewise with their own containers.
Json linesJson(const std::vector<Line>& lines) {
  Json out = Json::array();
  for (const auto& l : lines) out.push_back(toJson(l));
  return out;
}

Json stringsJson(const std::vector<std::string>& list) {
  Json out = Json::array();
  for (const auto& s : list) out.push_back(s);
  return out;
}

Json aliasesJson(const OrderedMap<std::string>& aliases) {
  Json out = Json::object();
  for (const auto& [k, v] : aliases) out[k] = v;
  return out;
}

Json baselineJson(const Baseline& b) {
  return Json{{"on", b.on}, {"config", toJson(b.config)}, {"rules", toJson(b.rules)}};
}

Json channelJson(const ChannelIds& c) {
  Json out = Json::object();
  if (c.panda) out["panda"] = *c.panda;
  if (c.soop) out["soop"] = *c.soop;
  if (c.youtube) out["youtube"] = *c.youtube;
  return out;
}

}  // namespace

bool isTaxMode(std::string_view mode) {
  return std::find(std::begin(kTaxModes), std::end(kTaxModes), mode) != std::end(kTaxModes);
}

bool isPlatform(std::string_view platform) {
  return std::find(std::begin(kPlatforms), std::end(kPlatforms), platform) != std::end(kPlatforms);
}

SettlementConfig defaultConfig() { return SettlementConfig{}; }

PayoutState defaultState() { return PayoutState{}; }

// Only the basis depends on the argument; the percentages and tax mode stay unset.
PayeeRule defaultRule(bool representativeOrUnassigned) {
  PayeeRule r;
  r.basis = representativeOrUnassigned ? "none" : "amount";
  return r;
}

// Flattens alias chains so that one lookup gives the final name: A to B and B to C become A to C
// and B to C. The first pass trims both sides and drops blank or self-pointing pairs; if two keys
// are equal after trimming, the later one wins.
OrderedMap<std::string> normalizeAliases(const OrderedMap<std::string>& aliases) {
  OrderedMap<std::string> direct;
  for (const auto& [k, v] : aliases) {
    std::string from = trimmed(k), to = trimmed(v);
    if (from.empty() || to.empty() || from == to) continue;
    direct[from] = to;
  }
  OrderedMap<std::string> out;
  for (const auto& [from, to] : direct) {
    // Holds the names already left on this walk. Without it, a circular chain would never end.
    std::set<std::string> seen{from};
    std::string end = to;
    bool circle = false;
    while (const auto* next = direct.find(end)) {
      if (!seen.insert(end).second) {
        circle = true;
        break;
      }
      end = *next;
    }
    // A name that runs into a circle gets no alias at all. With A to B, B to A and X to A, all
    // three are dropped, because none of them reaches a final name.
    if (circle || end == from) continue;
    out[from] = end;
  }
  return out;
}

namespace {

// Every character in the allowed set and the length within bounds (ASCII ids).
bool idOf(std::string_view s, size_t minLen, size_t maxLen, std::string_view extra, bool upper) {
  if (s.size() < minLen || s.size() > maxLen) return false;
  return std::all_of(s.begin(), s.end(), [&](char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || (upper && c >= 'A' && c <= 'Z') ||
           extra.find(c) != std::string_view::npos;
  });
}

bool pandaId(std::string_view s) { return idOf(s, 2, 30, "_", false); }
bool soopId(std::string_view s) { return idOf(s, 3, 30, "_", false); }
// Accepts two forms: "@" followed by 3 to 30 allowed characters, or "channel/UC" followed by
// exactly 22. Upper case is allowed here, unlike for the other two platforms.
bool youtubeId(std::string_view s) {
  if (!s.empty() && s[0] == '@') return idOf(s.substr(1), 3, 30, "._-", true);
  constexpr std::string_view kChannel = "channel/UC";
  return s.rfind(kChannel, 0) == 0 && idOf(s.substr(kChannel.size()), 22, 22, "_-", true);
}

}  // namespace

// Each id is judged on its own, so one bad id does not cost the others. With no valid id left the
// result is nullopt, and readChannels then leaves the name out.
std::optional<ChannelIds> readChannelIds(const Json& value) {
  if (!value.is_object()) return std::nullopt;
  ChannelIds c;
  if (auto p = optText(value, "panda"); p && pandaId(*p)) c.panda = p;
  if (auto s = optText(value, "soop"); s && soopId(*s)) c.soop = s;
  if (auto y = optText(value, "youtube"); y && youtubeId(*y)) c.youtube = y;
  if (c.empty()) return std::nullopt;
  return c;
}

// Starts from the struct defaults and replaces what the JSON validly supplies, so an empty object
// gives a usable config. Also used for baselines and profiles.
SettlementConfig readConfig(const Json& j, bool legacy) {
  SettlementConfig c;
  c.season = text(j, "season");
  std::string platform = text(j, "platform");
  c.platform = isPlatform(platform) ? platform : "";
  // A negative unit becomes 0, while a missing one keeps the default of 100. Fractions are kept,
  // as the field is a double.
  if (auto u = number(j, "unitKrw")) c.unitKrw = std::max(0.0, *u);
  c.defaultRateBp = pct(j, "defaultRatePct");
  // The raw percentage is checked again, so a tiny non-zero rate that merely converts to 0 stays
  // set. In current data 0 is a real rate and is left alone.
  if (legacy && c.defaultRateBp == Bp{0}) {
    // Older forms stored 0 for "not chosen yet".
    if (number(j, "defaultRatePct") == 0.0) c.defaultRateBp.reset();
  }
  c.defaultTaxMode = validMode(j, "defaultTaxMode", "none");
  c.companyNetBp = pct(j, "companyNetPct").value_or(kFullBp);
  c.shareBasis = text(j, "shareBasis") == "net" ? "net" : "gross";
  c.sourceFees = readSourceFees(member(j, "sourceFees"));
  c.mcFees = readMcFees(member(j, "mcFees"));
  c.agencies = readAgencies(member(j, "agencies"));
  c.expenses = readLines(member(j, "expenses"));
  c.rankPrizes = readLines(member(j, "rankPrizes"));
  // Only an amount of at least 1 after cutting is kept; 0.5, 0 and negative values leave the field
  // unset, so toJson omits it.
  if (auto s = number(j, "roundSupportKrw"); s && wholeTowardZero(*s) > 0) c.roundSupportKrw = wholeTowardZero(*s);
  c.defaultAgencyFeeBp = pct(j, "defaultAgencyFeePct");
  c.p2pSeparate = isTrue(j, "p2pSeparate");
  // Three outcomes: no key leaves the value unset, a number is converted, and a key whose value is
  // not a number gives kDefaultP2pCapBp.
  if (member(j, "p2pCodePct")) c.p2pCodeBp = pct(j, "p2pCodePct").value_or(kDefaultP2pCapBp);
  c.p2pSiteRules = readSiteRules(member(j, "p2pSiteRules"));
  c.payDate = readPayDate(j);
  c.payCycle = readCycle(member(j, "payCycle"));
  return c;
}

// Names are used as stored, without trimming. Entries that are not objects are skipped, so those
// names have no rule of their own.
Rules readRules(const Json& j, bool legacy) {
  Rules out;
  if (!j.is_object()) return out;
  for (const auto& [name, e] : j.items())
    if (e.is_object()) out[name] = readRule(e, legacy);
  return out;
}

namespace {

// Trimmed, non-blank, no repeats, the newest kCarryOverKeptMax.
std::vector<std::string> readCarryOverKept(const Json* list) {
  std::vector<std::string> out;
  // Repeats are not removed in readStrings, because two names may differ only in surrounding
  // spaces; they are compared here after trimming.
  for (auto& name : readStrings(list, false)) {
    std::string t = trimmed(name);
    if (t.empty() || std::find(out.begin(), out.end(), t) != out.end()) continue;
    out.push_back(std::move(t));
  }
  // New names are expected at the end, so the surplus goes from the front: with 53 names the first
  // 3 are erased.
  if (out.size() > kCarryOverKeptMax) out.erase(out.begin(), out.end() - kCarryOverKeptMax);
  return out;
}

}  // namespace

PayoutState readState(const Json& j) {
  if (!j.is_object()) return defaultState();
  const auto* v = member(j, "v");
  // Decided once for the whole state. Only a numeric v equal to kStateVersion is current; a
  // missing v, a string "2" or any other number means legacy.
  const bool legacy = !(v && v->is_number() && v->get<double>() == kStateVersion);
  PayoutState s;
  s.enabled = isTrue(j, "enabled");
  s.answered = readStrings(member(j, "answered"), true);
  s.config = readConfig(member(j, "config") ? *member(j, "config") : Json::object(), legacy);
  s.rules = readRules(member(j, "rules") ? *member(j, "rules") : Json::object(), legacy);
  s.paid = readPaid(member(j, "paid"));
  s.finals = readFinals(member(j, "finals"));
  s.holds = readHolds(member(j, "holds"));
  s.aliases = readAliases(member(j, "aliases"));
  s.baseline = readBaseline(member(j, "baseline"), legacy);
  s.shareLinks = readShareLinks(member(j, "shareLinks"));
  s.profiles = readProfiles(member(j, "profiles"), legacy);
  s.channels = readChannels(member(j, "channels"));
  s.carryOverKept = readCarryOverKept(member(j, "carryOverKept"));
  return s;
}

PayoutState readState(std::string_view text) {
  // The last argument turns exceptions off, so malformed text gives a discarded value, which
  // becomes the default state.
  Json j = Json::parse(text, nullptr, false);
  if (j.is_discarded()) return defaultState();
  return readState(j);
}

// Checks only that the text parses and that its top level is an object. Bad fields inside pass
// here and are dropped or defaulted by readState, so a caller who wants the refusal has to ask
// before reading.
std::optional<std::string> stateFileProblem(std::string_view text) {
  const Json j = Json::parse(text, nullptr, false);
  if (j.is_discarded()) return "정산 설정 파일을 읽지 못했어요. JSON 형식이 아니거나 중간에 잘린 파일이에요.";
  if (!j.is_object()) return "정산 설정 파일의 모양이 맞지 않아요. 저장된 정산 설정(JSON 객체)이 아니에요.";
  return std::nullopt;
}

Json toJson(const Line& l) { return Json{{"label", l.label}, {"amount", l.amount}}; }

Json toJson(const SourceFeeRule& r) {
  return Json{{"id", r.id},
              {"label", r.label},
              {"keywords", stringsJson(r.keywords)},
              {"deductPct", tb::import::jsonNumber(pctOf(r.deductBp))},
              {"perCountKrw", r.perCountKrw},
              {"exact", r.exact}};
}

// The first twelve keys are always written, with null for an unset default rate. The later ones
// appear only when set, and their absence reads back as unset.
Json toJson(const SettlementConfig& c) {
  Json fees = Json::array(), mcs = Json::array(), agencies = Json::array();
  for (const auto& f : c.sourceFees) fees.push_back(toJson(f));
  for (const auto& m : c.mcFees)
    mcs.push_back(Json{{"name", m.name}, {"pct", tb::import::jsonNumber(pctOf(m.bp))}, {"basis", m.basis}});
  for (const auto& a : c.agencies) {
    // An unset fee is written as null, but an unset code percentage has no key at all; pct reads
    // both back as unset.
    Json e{{"name", a.name}, {"feePct", pctJson(a.feeBp)}, {"taxMode", a.taxMode},
           {"account", a.account}, {"bizNo", a.bizNo}};
    if (a.note) e["note"] = *a.note;
    if (a.codeBp) e["codePct"] = pctJson(a.codeBp);
    agencies.push_back(std::move(e));
  }
  Json out{{"season", c.season},
           {"platform", c.platform},
           {"unitKrw", tb::import::jsonNumber(c.unitKrw)},
           {"defaultRatePct", pctJson(c.defaultRateBp)},
           {"defaultTaxMode", c.defaultTaxMode},
           {"companyNetPct", pctJson(c.companyNetBp)},
           {"shareBasis", c.shareBasis},
           {"sourceFees", fees},
           {"mcFees", mcs},
           {"agencies", agencies},
           {"expenses", linesJson(c.expenses)},
           {"rankPrizes", linesJson(c.rankPrizes)}};
  if (c.roundSupportKrw) out["roundSupportKrw"] = *c.roundSupportKrw;
  if (c.defaultAgencyFeeBp) out["defaultAgencyFeePct"] = pctJson(c.defaultAgencyFeeBp);
  if (c.p2pSeparate) out["p2pSeparate"] = true;
  if (c.p2pCodeBp) out["p2pCodePct"] = pctJson(c.p2pCodeBp);
  if (!c.p2pSiteRules.empty()) out["p2pSiteRules"] = aliasesJson(c.p2pSiteRules);
  if (c.payDate) out["payDate"] = *c.payDate;
  if (c.payCycle) {
    // Only the number that fits the kind is written, matching what readCycle looks for. Any kind
    // other than "week" is written as a month.
    out["payCycle"] = c.payCycle->every == "week" ? Json{{"every", "week"}, {"weekday", c.payCycle->weekday}}
                                                  : Json{{"every", "month"}, {"day", c.payCycle->day}};
  }
  return out;
}

// An unset tax mode is written as null, which keeps it apart from the explicit "none" when current
// data is read back.
Json toJson(const PayeeRule& r) {
  Json out{{"basis", r.basis},
           {"ratePct", pctJson(r.rateBp)},
           {"supports", linesJson(r.supports)},
           {"deductions", linesJson(r.deductions)},
           {"taxMode", r.taxMode ? Json(*r.taxMode) : Json(nullptr)},
           {"account", r.account},
           {"agency", r.agency},
           {"bizNo", r.bizNo}};
  if (r.note) out["note"] = *r.note;
  if (r.codeBp) out["codePct"] = pctJson(r.codeBp);
  if (r.agencyFeeBp) out["agencyFeePct"] = pctJson(r.agencyFeeBp);
  return out;
}

Json toJson(const Rules& rules) {
  Json out = Json::object();
  for (const auto& [name, r] : rules) out[name] = toJson(r);
  return out;
}

// Writes v along with everything else so that the next read is not legacy; otherwise a default
// rate of 0 and a payee's "none" would be taken as unset. The enabled flag, config, rules,
// answered, paid and finals are always present, the rest only when they hold something.
Json toJson(const PayoutState& s) {
  Json out;
  out["v"] = kStateVersion;
  out["enabled"] = s.enabled;
  out["config"] = toJson(s.config);
  out["rules"] = toJson(s.rules);
  out["answered"] = stringsJson(s.answered);
  Json paid = Json::object();
  for (const auto& [period, marks] : s.paid) {
    Json m = Json::object();
    for (const auto& [key, p] : marks) {
      Json e{{"amount", p.amount}, {"on", p.on}};
      // A false flag is left out, since a missing key reads back as false.
      if (p.keyed) e["keyed"] = true;
      if (p.account) e["account"] = *p.account;
      if (p.returned) e["returned"] = *p.returned;
      m[key] = std::move(e);
    }
    paid[period] = std::move(m);
  }
  out["paid"] = std::move(paid);
  Json finals = Json::object();
  for (const auto& [period, snap] : s.finals) finals[period] = snap;
  out["finals"] = std::move(finals);
  if (!s.holds.empty()) {
    Json holds = Json::object();
    for (const auto& [period, hs] : s.holds) {
      Json m = Json::object();
      for (const auto& [key, h] : hs) m[key] = Json{{"reason", h.reason}, {"on", h.on}};
      holds[period] = std::move(m);
    }
    out["holds"] = std::move(holds);
  }
  if (!s.aliases.empty()) out["aliases"] = aliasesJson(s.aliases);
  if (s.baseline) out["baseline"] = baselineJson(*s.baseline);
  if (!s.shareLinks.empty()) {
    Json links = Json::array();
    for (const auto& l : s.shareLinks) {
      Json e{{"id", l.id}, {"agency", l.agency}, {"linkKey", l.linkKey}, {"createdAt", l.createdAt},
             {"expiresAt", l.expiresAt}};
      if (l.contentKey) e["contentKey"] = *l.contentKey;
      if (l.digest) e["digest"] = *l.digest;
      if (l.updatedAt) e["updatedAt"] = *l.updatedAt;
      links.push_back(std::move(e));
    }
    out["shareLinks"] = std::move(links);
  }
  if (!s.profiles.empty()) {
    Json profiles = Json::object();
    for (const auto& [platform, p] : s.profiles) {
      // Aliases and baseline are optional in a profile, as in the state itself.
      Json e{{"config", toJson(p.config)}, {"rules", toJson(p.rules)}, {"answered", stringsJson(p.answered)}};
      if (!p.aliases.empty()) e["aliases"] = aliasesJson(p.aliases);
      if (p.baseline) e["baseline"] = baselineJson(*p.baseline);
      profiles[platform] = std::move(e);
    }
    out["profiles"] = std::move(profiles);
  }
  if (!s.channels.empty()) {
    Json channels = Json::object();
    for (const auto& [name, c] : s.channels) channels[name] = channelJson(c);
    out["channels"] = std::move(channels);
  }
  if (!s.carryOverKept.empty()) out["carryOverKept"] = stringsJson(s.carryOverKept);
  return out;
}

// Gives compact text without line breaks or indentation, which readState accepts as it is.
std::string serializeState(const PayoutState& state) { return toJson(state).dump(); }

}  // namespace tb::engine
