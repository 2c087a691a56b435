// P2P (web-hard) sites recognised from donor ids ("id@site"): site codes,
// their kind and label, and whether a site counts as P2P under the
// operator's overrides.
#pragma once
#include <string>
#include <string_view>

#include "core/import/types.h"

namespace tb::engine {

inline constexpr std::string_view kKakaoCode = "ka";

// NFKC, trimmed, lower case, no white space, no leading "www.", the part
// before the first "."; Kakao names become "ka", display names their code.
std::string siteCode(std::string_view text);
// The site after the last "@" of a donor id, or the empty text.
std::string siteOfDonorId(std::string_view id);

std::string_view siteKind(std::string_view code);  // "kakao", "p2p" or "unknown"
std::string siteLabel(std::string_view code);      // display name, else the code
bool isP2pSite(std::string_view code, const tb::import::OrderedMap<std::string>& rules);

}  // namespace tb::engine
