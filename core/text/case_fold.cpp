/*
 * Answers both directions of case folding from one table of runs: a binary search shifts a
 * character by its run's delta, and a map built from the same runs on first use gives back the
 * characters that shift to it.
 */
#include "core/text/case_fold.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>

namespace tb::text {
namespace {

struct FoldRun {
  uint32_t first, last;
  int32_t delta;
  uint32_t stride;
};

constexpr FoldRun kFoldRuns[] = {
#include "core/text/case_fold_table.inc"
};

}  // namespace

char32_t jsCanonicalCaseFromTable(char32_t c) {
  // The runs must be sorted by first and must not overlap, since the last run starting at or
  // before c is the only one examined.
  const auto it = std::upper_bound(std::begin(kFoldRuns), std::end(kFoldRuns), c,
                                   [](char32_t x, const FoldRun& r) { return x < r.first; });
  if (it == std::begin(kFoldRuns)) return c;
  const FoldRun& r = *(it - 1);
  if (c > r.last || (c - r.first) % r.stride != 0) return c;
  return static_cast<char32_t>(static_cast<int64_t>(c) + r.delta);
}

const std::vector<char32_t>& charactersFoldingTo(char32_t canonical) {
  static const auto inverse = [] {
    std::unordered_map<char32_t, std::vector<char32_t>> m;
    for (const auto& r : kFoldRuns)
      for (uint32_t c = r.first; c <= r.last; c += r.stride)
        m[static_cast<char32_t>(static_cast<int64_t>(c) + r.delta)].push_back(c);
    return m;
  }();
  static const std::vector<char32_t> none;
  const auto it = inverse.find(canonical);
  return it == inverse.end() ? none : it->second;
}

}  // namespace tb::text
