// Which outside sign-in providers this server offers, read from the
// environment: a provider is offered only when all of its settings are given.
// The client secret is a setting, never written to a log or a reply.
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace tb::accounts {

struct OAuthProvider {
  std::string id;  // google, kakao, naver
  std::string authorizeUrl, tokenUrl, userinfoUrl;
  std::string clientId, clientSecret;
  std::string scope;
  // The provider gives only addresses it has verified, without saying so per
  // account; otherwise an address counts only with the profile's own flag.
  bool emailsVerified = false;
};

struct OAuthSettings {
  // The address the provider sends the browser back to is
  // "{publicOrigin}/api/auth/oauth/callback".
  std::string publicOrigin;
  std::vector<OAuthProvider> providers;
  // Exact addresses a sign-in may return to; empty: the site's home page and
  // its desktop login page.
  std::vector<std::string> redirects;
  // Providers given only some of their settings: a mistake, told at start.
  std::vector<std::string> incomplete;
};

inline constexpr const char* kOAuthCallbackPath = "/api/auth/oauth/callback";
// In the order the interface lists them.
inline constexpr const char* kOAuthProviderIds[] = {"google", "kakao", "naver"};

// Reads TB_PUBLIC_ORIGIN, TB_OAUTH_REDIRECTS and, for each provider ID,
// TB_OAUTH_{ID}_AUTHORIZE_URL, _TOKEN_URL, _USERINFO_URL, _CLIENT_ID,
// _CLIENT_SECRET, _SCOPE and _EMAILS_VERIFIED.
OAuthSettings oauthSettingsFromEnvironment();

// The allow-list in force (the defaults filled in).
std::vector<std::string> redirectAllowList(const OAuthSettings& settings);

// A Korean reason when the settings cannot work: a provider missing some of
// its settings, a missing origin, provider
// addresses that are not https (plain http only on loopback), a return
// address that is not absolute or holds a "#".
std::optional<std::string> oauthSettingsProblem(const OAuthSettings& settings);

}  // namespace tb::accounts
