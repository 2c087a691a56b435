// Sites named in donor ids ("id@site"): the site code of a text, the site
// of a donor id, and the table of P2P (web-hard) sites and Kakao.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace tb::import {

struct P2pSite {
  std::string_view code;
  std::string_view label;
};

// Sites whose hearts pay the company at a lower exchange rate.
const std::vector<P2pSite>& p2pSites();

inline constexpr std::string_view kKakaoCode = "ka";
inline constexpr std::string_view kKakaoLabel = "카카오";

// NFKC, trim, lower case, no spaces, no leading "www.", the part before the
// first "."; Kakao names → "ka"; a display name of the table → its code.
std::string siteCode(std::string_view text);

// The site code after the last "@" of a donor id; empty when there is no
// "@" or it is the first character.
std::string siteOfDonorId(std::string_view id);

}  // namespace tb::import
