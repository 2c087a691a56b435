// A team's content in two texts: the shared bundle every member opens, and
// the private record (operating expenses, season profit summaries, the
// company profile) only the owner and managers open. Splitting runs before
// every team save; joining when a team is opened.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "core/base/result.h"

namespace tb::cloud {

struct TeamTexts {
  std::string shared;
  std::string privateText;
};

// The bundle (v2, v3 or v4) split in two; the shared part has no company and
// every payout state without its private items.
Result<TeamTexts> splitTeamBundle(std::string_view bundleText);

// The bundle a member works on: the shared part alone for staff (nothing
// private is trusted even if the shared text carries some), or with the
// private items put back.
Result<std::string> joinTeamBundle(std::string_view shared, const std::optional<std::string>& privateText);

}  // namespace tb::cloud
