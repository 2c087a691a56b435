/*
 * Applies edits to a payout state passed by value, so the caller's copy stays untouched until it
 * takes the result. The active platform's data lives directly in the state, while other platforms'
 * data waits in profiles, and choosePlatform swaps the two. Field edits go through JSON and the
 * stored-form readers, so they follow the same validation as loaded data. The carry-over functions
 * share one season key, and the baseline functions treat season, pay dates and account details as
 * separate from the conditions.
 */
#include "core/engine/state_ops.h"

#include <algorithm>

#include "core/engine/platform_presets.h"
#include "core/engine/text_keys.h"

namespace tb::engine {
namespace {

// Answers that still hold when a platform without a saved profile is opened; the others are
// dropped there.
constexpr std::string_view kKeptAnswers[] = {"platform", "season"};

// JSON with object keys sorted, for comparing conditions.
nlohmann::json sorted(const Json& j) {
  // nlohmann::json keeps object keys in order, so copying into it sorts them at each depth. Array
  // order is preserved, so reordering a list still counts as a difference.
  if (j.is_object()) {
    nlohmann::json out = nlohmann::json::object();
    for (const auto& [k, v] : j.items()) out[k] = sorted(v);
    return out;
  }
  if (j.is_array()) {
    nlohmann::json out = nlohmann::json::array();
    for (const auto& v : j) out.push_back(sorted(v));
    return out;
  }
  return nlohmann::json::parse(j.dump());
}

bool hasCarryLines(const PayoutState& s) {
  if (!s.config.expenses.empty()) return true;
  for (const auto& [name, r] : s.rules)
    if (!r.supports.empty() || !r.deductions.empty()) return true;
  return false;
}

// keepCarryOver stores this key and carryOver looks it up; both must derive it the same way or a
// kept season would be asked about again.
std::string keptSeasonKey(const PayoutState& s, const std::string& fileSeason) {
  std::string key = trimmed(fileSeason);
  return key.empty() ? trimmed(s.config.season) : key;
}

int64_t carryLineCount(const PayoutState& s) {
  int64_t n = static_cast<int64_t>(s.config.expenses.size());
  for (const auto& [name, r] : s.rules) n += static_cast<int64_t>(r.supports.size() + r.deductions.size());
  return n;
}

}  // namespace

PayoutState choosePlatform(PayoutState s, const std::string& target) {
  if (!isPlatform(target)) return s;
  if (s.config.platform == target) {
    s.enabled = true;
    return s;
  }
  // On a first choice the preset is laid over the current config, and rules, answers and aliases
  // stay as they are.
  if (s.config.platform.empty()) {
    s.enabled = true;
    s.config = applyPreset(std::move(s.config), target);
    return s;
  }
  // Copied before anything below overwrites the active fields; it is filed under the old platform
  // only at the end.
  Profile saved{s.config, s.rules, s.answered, s.aliases, s.baseline};
  std::string current = s.config.platform;
  if (auto* p = s.profiles.find(target)) {
    // p points into s.profiles, so its contents must be moved out before the erase. Erasing keeps
    // the active platform from also having a stale stored profile.
    Profile restored = std::move(*p);
    s.profiles.erase(target);
    s.config = std::move(restored.config);
    s.config.platform = target;
    s.rules = std::move(restored.rules);
    s.answered = std::move(restored.answered);
    s.aliases = std::move(restored.aliases);
    s.baseline = std::move(restored.baseline);
  } else {
    SettlementConfig fresh = defaultConfig();
    // The season is the one config value carried over to a platform opened for the first time.
    fresh.season = s.config.season;
    s.config = applyPreset(std::move(fresh), target);
    s.rules = Rules{};
    s.aliases = OrderedMap<std::string>{};
    s.baseline.reset();
    std::vector<std::string> kept;
    for (const auto& a : s.answered)
      if (std::find(std::begin(kKeptAnswers), std::end(kKeptAnswers), a) != std::end(kKeptAnswers)) kept.push_back(a);
    s.answered = std::move(kept);
  }
  s.profiles[current] = std::move(saved);
  s.enabled = true;
  return s;
}

// The merge is shallow: a given list or nested object replaces the stored one whole. The merged
// config is then read again in full, so untouched fields pass through the reader too.
PayoutState setSeasonConfig(PayoutState s, const Json& fields) {
  if (!fields.is_object()) return s;
  Json merged = toJson(s.config);
  for (const auto& [k, v] : fields.items()) merged[k] = v;
  s.config = readConfig(merged, false);
  return s;
}

PayoutState setRule(PayoutState s, const std::string& name, const Json& fields, bool noShare) {
  if (!fields.is_object()) return s;
  const PayeeRule* existing = s.rules.find(name);
  Json merged = toJson(existing ? *existing : defaultRule(noShare));
  for (const auto& [k, v] : fields.items()) merged[k] = v;
  Rules read = readRules(Json{{name, merged}}, false);
  // If the reader yields no entry for this name, the default rule is stored instead.
  s.rules[name] = read.find(name) ? *read.find(name) : defaultRule(noShare);
  return s;
}

// Rules refer to agencies by name, so they must be renamed along with the record. An index past
// the end changes nothing.
PayoutState renameAgency(PayoutState s, size_t index, const std::string& newName) {
  if (index >= s.config.agencies.size()) return s;
  std::string old = s.config.agencies[index].name;
  std::string renamed = trimmed(newName);
  s.config.agencies[index].name = renamed;
  // A blank old name would match the rules that have no agency and attach them all to the new one.
  if (isBlank(old)) return s;
  for (auto& [name, r] : s.rules)
    if (trimmed(r.agency) == trimmed(old)) r.agency = renamed;
  return s;
}

// Clears the payee's own rate so that none is set. Names without a rule are skipped, and no rule
// is created for them.
PayoutState applyDefaultRate(PayoutState s, const std::vector<std::string>& names) {
  for (const auto& n : names)
    if (auto* r = s.rules.find(n); r && r->rateBp) r->rateBp.reset();
  return s;
}

// Input that readChannelIds rejects removes the payee's entry rather than leaving the old ids.
PayoutState setChannels(PayoutState s, const std::string& name, const Json& ids) {
  if (auto c = readChannelIds(ids))
    s.channels[name] = *c;
  else
    s.channels.erase(name);
  return s;
}

std::optional<CarryOver> carryOver(const PayoutState& s, const std::string& fileSeason) {
  if (!s.enabled || !hasCarryLines(s)) return std::nullopt;
  std::string season = trimmed(s.config.season);
  // Lines already stored under the file's season are current, not carried over. An empty stored
  // season proves nothing, so the check goes on.
  if (!season.empty() && season == trimmed(fileSeason)) return std::nullopt;
  const std::string key = keptSeasonKey(s, fileSeason);
  if (!key.empty() && std::find(s.carryOverKept.begin(), s.carryOverKept.end(), key) != s.carryOverKept.end())
    return std::nullopt;
  return CarryOver{s.config.season, carryLineCount(s)};
}

PayoutState keepCarryOver(PayoutState s, const std::string& fileSeason) {
  const std::string key = keptSeasonKey(s, fileSeason);
  if (key.empty()) return s;
  // Removing the key before appending avoids duplicates and makes it the newest, so the trim below
  // drops the seasons kept longest ago.
  std::erase(s.carryOverKept, key);
  s.carryOverKept.push_back(key);
  if (s.carryOverKept.size() > kCarryOverKeptMax)
    s.carryOverKept.erase(s.carryOverKept.begin(), s.carryOverKept.end() - kCarryOverKeptMax);
  return s;
}

// Only the one-off lines and the pay date go; rates, agencies and accounts stay. Taking the file's
// season marks the state as belonging to it.
PayoutState clearCarryOver(PayoutState s, const std::string& fileSeason) {
  for (auto& [name, r] : s.rules) {
    r.supports.clear();
    r.deductions.clear();
  }
  s.config.expenses.clear();
  s.config.payDate.reset();
  s.config.season = fileSeason;
  return s;
}

PayoutState setBaselineNow(PayoutState s, const std::string& today) {
  s.baseline = Baseline{today, s.config, s.rules};
  return s;
}

// Restores the saved conditions but keeps the current season, pay date, pay cycle and account
// details. b refers into s, so the new config and rules are built apart and assigned last. The
// baseline itself remains set.
PayoutState revertBaseline(PayoutState s, const NoShareTest& noShare) {
  if (!s.baseline) return s;
  const Baseline& b = *s.baseline;
  SettlementConfig config = b.config;
  config.season = s.config.season;
  config.payDate = s.config.payDate;
  config.payCycle = s.config.payCycle;
  // Accounts typed after the baseline was set stay.
  auto inBaseline = [&](const std::string& name) {
    return std::any_of(b.config.agencies.begin(), b.config.agencies.end(),
                       [&](const AgencyRecord& a) { return a.name == name; });
  };
  for (size_t i = 0; i < config.agencies.size(); ++i) {
    auto& a = config.agencies[i];
    const AgencyRecord* from = nullptr;
    for (const auto& cur : s.config.agencies)
      if (cur.name == a.name) {
        from = &cur;
        break;
      }
    // No current agency has this name, so the one at the same position is taken as its renamed
    // form, unless the baseline knows that name. With baseline A, B and current A, C, B receives
    // C's account; with current B alone, A does not take B's.
    if (!from && i < s.config.agencies.size() && !inBaseline(s.config.agencies[i].name)) from = &s.config.agencies[i];
    if (from) {
      a.account = from->account;
      a.bizNo = from->bizNo;
      a.note = from->note;
    }
  }
  Rules rules = b.rules;
  for (auto& [name, r] : rules) {
    if (const auto* cur = s.rules.find(name)) {
      r.account = cur->account;
      r.bizNo = cur->bizNo;
      r.note = cur->note;
    } else {
      // A payee with no current rule has no current details, so those saved in the baseline are
      // not brought back.
      r.account.clear();
      r.bizNo.clear();
      r.note.reset();
    }
  }
  // Payees added since the baseline lose their conditions but keep typed details on a default
  // rule; those without details are dropped.
  for (const auto& [name, cur] : s.rules) {
    if (rules.contains(name)) continue;
    if (cur.account.empty() && cur.bizNo.empty() && !cur.note) continue;
    PayeeRule kept = defaultRule(noShare ? noShare(name) : false);
    kept.account = cur.account;
    kept.bizNo = cur.bizNo;
    kept.note = cur.note;
    rules[name] = std::move(kept);
  }
  s.config = std::move(config);
  s.rules = std::move(rules);
  return s;
}

PayoutState clearBaseline(PayoutState s) {
  s.baseline.reset();
  return s;
}

// Leaves out the fields revertBaseline preserves, so a changed account or season does not read as
// changed conditions.
std::string conditionsText(const SettlementConfig& c, const Rules& rules, const NoShareTest& noShare) {
  Json config = toJson(c);
  config.erase("season");
  config.erase("payDate");
  config.erase("payCycle");
  // These settings are left out while p2pSeparate is off, so editing them then makes no difference
  // to the text.
  if (!c.p2pSeparate) {
    config.erase("p2pCodePct");
    config.erase("p2pSiteRules");
  }
  for (auto& a : config["agencies"]) {
    a.erase("account");
    a.erase("bizNo");
    a.erase("note");
  }
  Json kept = Json::object();
  for (const auto& [name, r] : rules) {
    bool ns = noShare ? noShare(name) : false;
    Json rule = toJson(r), plain = toJson(defaultRule(ns));
    for (auto* j : {&rule, &plain}) {
      j->erase("account");
      j->erase("bizNo");
      j->erase("note");
    }
    // A rule equal to its default is omitted, so it compares the same as having no rule at all.
    if (rule != plain) kept[name] = rule;
  }
  return sorted(Json{{"config", config}, {"rules", kept}}).dump();
}

}  // namespace tb::engine
