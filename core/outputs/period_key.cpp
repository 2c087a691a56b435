/*
 * Builds and matches the season-and-rounds text that payment data is filed under; periodKey writes
 * the same " · " separator that periodOfSeason looks for, so the two must change together.
 */
#include "core/outputs/period_key.h"

#include "core/text/unicode.h"

namespace tb::outputs {
namespace {

// "파일 3": the name the merge gives a file without a round of its own.
bool isAutomaticRound(const std::string& name) {
  const std::string prefix = "파일 ";
  if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) return false;
  for (size_t i = prefix.size(); i < name.size(); ++i)
    if (name[i] < '0' || name[i] > '9') return false;
  return true;
}

}  // namespace

std::string seasonKeyPart(const std::string& season) { return season.empty() ? kUnnamedSeason : season; }

bool periodOfSeason(const std::string& period, const std::string& seasonPart) {
  // Matching the separator too keeps season "봄" from claiming a period of "봄2".
  return period == seasonPart || period.rfind(seasonPart + " \xC2\xB7 ", 0) == 0;
}

std::string periodKey(const std::string& season, const std::vector<std::string>& selectedRounds) {
  std::vector<std::string> named;
  size_t automatic = 0;
  for (const auto& r : selectedRounds) {
    if (isAutomaticRound(r))
      ++automatic;
    else
      named.push_back(r);
  }
  std::string key = seasonKeyPart(season);
  for (size_t i : text::koSortOrder(named)) key += " · " + named[i];
  // "파일 2", "1회차", "파일 5" end as " · 1회차 · 회차 없는 파일 2개".
  if (automatic > 0) key += " · 회차 없는 파일 " + std::to_string(automatic) + "개";
  return key;
}

}  // namespace tb::outputs
