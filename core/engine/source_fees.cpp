/*
 * Assigns donation sources to fee rules and works out what remains after the fees. feeLines groups
 * the sources by the rule matchFee picks, computes each exact net in 1/10000 won and lets splitNet
 * turn the nets into whole won. baseAndShare goes back to the exact nets, so its share carries no
 * earlier rounding. Names and keywords are compared through sourceKey on both sides, and the order
 * of the rules decides between several matches.
 */
#include "core/engine/source_fees.h"

#include <algorithm>
#include <numeric>

#include "core/engine/text_keys.h"
#include "core/text/unicode.h"

namespace tb::engine {
namespace {

// Also true for a rule without keywords. A non-exact rule of this kind is the catch-all in
// matchFee.
bool allKeywordsEmpty(const SourceFeeRule& r) {
  return std::all_of(r.keywords.begin(), r.keywords.end(), [](const std::string& k) { return sourceKey(k).empty(); });
}

bool someKeywordIn(const SourceFeeRule& r, const std::string& key) {
  return std::any_of(r.keywords.begin(), r.keywords.end(), [&](const std::string& k) {
    std::string kk = sourceKey(k);
    // An empty key is found in any text, so a blank keyword would otherwise match every source.
    return !kk.empty() && key.find(kk) != std::string::npos;
  });
}

int64_t roundHalfAwayFromZero(i128 sub) {
  // Rounds on the magnitude: -15000 (-1.5 won) becomes -2, where rounding half up would give -1.
  i128 a = sub < 0 ? -sub : sub;
  i128 r = (a + kSubWon / 2) / kSubWon;
  return static_cast<int64_t>(sub < 0 ? -r : r);
}

// Shares out whole won so that the lines add up to the rounded total. Two lines of 15000 total 3
// won; their floors give 1 + 1, and the missing won goes to the first line, as equal fractions
// keep their order.
void splitNet(std::vector<FeeLine>& lines) {
  i128 total = 0;
  for (const auto& l : lines) total += l.netSub;
  // Without a positive total there is no remainder to share out, so each line is rounded on its
  // own.
  if (total <= 0) {
    for (auto& l : lines) l.netKrw = roundHalfAwayFromZero(l.netSub);
    return;
  }
  int64_t floors = 0;
  for (auto& l : lines) {
    l.netKrw = static_cast<int64_t>(floorDiv128(l.netSub, kSubWon));
    floors += l.netKrw;
  }
  int64_t remainder = halfUpQuotient(total, kSubWon) - floors;
  std::vector<size_t> order(lines.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    return lines[a].netSub - static_cast<i128>(lines[a].netKrw) * kSubWon >
           lines[b].netSub - static_cast<i128>(lines[b].netKrw) * kSubWon;
  });
  for (size_t i = 0; i < order.size() && remainder > 0; ++i, --remainder) ++lines[order[i]].netKrw;
}

}  // namespace

std::string sourceKey(std::string_view text) { return foldedKey(text); }

// Exact rules win over keyword rules, and the catch-all comes last; within each pass the first
// rule in the list wins. A blank source skips the keyword pass.
std::optional<size_t> matchFee(std::string_view source, const std::vector<SourceFeeRule>& rules) {
  std::string key = sourceKey(source);
  for (size_t i = 0; i < rules.size(); ++i) {
    const auto& r = rules[i];
    if (!r.exact) continue;
    if (key.empty() ? allKeywordsEmpty(r)
                    : std::any_of(r.keywords.begin(), r.keywords.end(),
                                  [&](const std::string& k) { return sourceKey(k) == key; }))
      return i;
  }
  if (!key.empty())
    for (size_t i = 0; i < rules.size(); ++i)
      if (!rules[i].exact && someKeywordIn(rules[i], key)) return i;
  for (size_t i = 0; i < rules.size(); ++i)
    if (!rules[i].exact && allKeywordsEmpty(rules[i])) return i;
  return std::nullopt;
}

std::vector<FeeLine> feeLines(const SourceTotals& sources, UnitWon u, const std::vector<SourceFeeRule>& rules) {
  // The extra last slot collects the sources no rule matches.
  std::vector<FeeLine> byRule(rules.size() + 1);
  std::vector<bool> used(rules.size() + 1, false);
  for (const auto& [source, total] : sources) {
    auto m = matchFee(source, rules);
    size_t at = m ? *m : rules.size();
    used[at] = true;
    byRule[at].sources.push_back(source);
    byRule[at].units += total.amount;
    byRule[at].count += total.count;
  }
  std::vector<FeeLine> out;
  for (size_t i = 0; i <= rules.size(); ++i) {
    if (!used[i]) continue;
    FeeLine l = std::move(byRule[i]);
    if (i < rules.size()) {
      l.label = rules[i].label;
      l.deductBp = rules[i].deductBp;
      l.perCountKrw = std::max<int64_t>(0, rules[i].perCountKrw);
    } else {
      l.label = std::string(kNoFeeLabel);
    }
    l.grossKrw = wonFloor(l.units, u);
    // Gross 1005 at 330 bp with 2 donations at 10 won each: 1005 × 9670 - 200000 = 9518350, or
    // 951.835 won. Large fees per donation can make this negative.
    l.netSub = static_cast<i128>(l.grossKrw) * (kFullBp - l.deductBp) -
               static_cast<i128>(l.count) * l.perCountKrw * kSubWon;
    out.push_back(std::move(l));
  }
  splitNet(out);
  return out;
}

i128 netOfLines(const std::vector<FeeLine>& lines) {
  i128 total = 0;
  for (const auto& l : lines) total += l.netSub;
  // Only the sum is held at zero, so a negative line still reduces the others.
  return total < 0 ? 0 : total;
}

BaseAndShare baseAndShare(const std::vector<FeeLine>& lines, Bp rate) {
  i128 net = netOfLines(lines);
  // The share uses the exact net, not the rounded base. For 1.5 won at 30% the base is 2 and the
  // share 0.45, so 0; taken from the base it would be 0.6, so 1.
  return {halfUpQuotient(net, kSubWon), halfUpQuotient(net * rate, static_cast<i128>(kSubWon) * kFullBp)};
}

std::vector<SourceEntry> sourceEntries(const SourceTotals& sources, const std::vector<SourceFeeRule>& rules) {
  std::vector<SourceEntry> out;
  for (const auto& [source, total] : sources) out.push_back({source, total.amount, total.count, matchFee(source, rules)});
  std::stable_sort(out.begin(), out.end(), [](const SourceEntry& a, const SourceEntry& b) {
    if (a.units != b.units) return a.units > b.units;
    return text::koCompare(a.source, b.source) < 0;
  });
  return out;
}

std::vector<SourceFeeRule> setFeeForSource(std::vector<SourceFeeRule> rules, std::string_view source, Bp pct) {
  std::string key = sourceKey(source);
  for (auto& r : rules) {
    // A blank source may only change an exact rule, since a non-exact blank one is the catch-all
    // for other sources too.
    if (r.keywords.size() == 1 && sourceKey(r.keywords[0]) == key && (!key.empty() || r.exact)) {
      r.deductBp = pct;
      return rules;
    }
  }
  auto current = matchFee(source, rules);
  SourceFeeRule added;
  added.id = "src-" + (key.empty() ? std::string("none") : key);
  std::string label = trimmed(source);
  added.label = label.empty() ? "출처 없음" : label;
  added.keywords = {label};
  added.deductBp = pct;
  // The fee per donation that applied so far carries over, so only the percentage changes.
  added.perCountKrw = current ? rules[*current].perCountKrw : 0;
  added.exact = true;
  // The new rule goes before the first rule with a keyword found in the source. This puts it ahead
  // of an exact rule listing the same source among several keywords, which would otherwise match
  // first.
  size_t at = rules.size();
  for (size_t i = 0; i < rules.size() && at == rules.size(); ++i)
    if (!key.empty() && someKeywordIn(rules[i], key)) at = i;
  if (at == rules.size())
    for (size_t i = 0; i < rules.size() && at == rules.size(); ++i)
      if (!rules[i].exact && allKeywordsEmpty(rules[i])) at = i;
  rules.insert(rules.begin() + static_cast<std::ptrdiff_t>(at), std::move(added));
  return rules;
}

}  // namespace tb::engine
