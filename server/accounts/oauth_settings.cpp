/*
 * Reads the provider settings from the environment and judges whether they can work. Reading
 * rejects nothing: it sorts providers into complete and incomplete ones, and oauthSettingsProblem
 * gives the verdict on the result. That check and the sign-in flow both take the return addresses
 * from redirectAllowList, so what is checked is what is enforced.
 */
#include "server/accounts/oauth_settings.h"

#include <algorithm>
#include <cstdlib>

#include "server/accounts/url_text.h"

namespace tb::accounts {
namespace {

// An unset variable and an empty one look the same to the callers.
std::string env(const std::string& name) {
  const char* v = std::getenv(name.c_str());
  return v ? v : "";
}

std::string upper(std::string text) {
  for (char& ch : text)
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  return text;
}

std::string trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  // For "  a b " first is 2 and the last non-blank is 4, so 3 characters are kept: "a b".
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::string withoutTrailingSlash(std::string text) {
  while (!text.empty() && text.back() == '/') text.pop_back();
  return text;
}

// Secrets travel to these addresses: only over TLS, or to this machine in tests.
bool safeProviderUrl(const std::string& address) {
  const auto split = splitUrl(address);
  return split && (split->https || isLoopbackHost(split->host));
}

}  // namespace

OAuthSettings oauthSettingsFromEnvironment() {
  OAuthSettings s;
  // The callback path and the default return addresses add their own slash, so the origin must not
  // end in one.
  s.publicOrigin = withoutTrailingSlash(trimmed(env("TB_PUBLIC_ORIGIN")));
  const std::string redirects = env("TB_OAUTH_REDIRECTS");
  // Without a further comma the end is the text's size, and start moves one past it, which ends
  // the loop. "a,,b" gives "a", an empty piece that is skipped, and "b".
  for (size_t start = 0; start <= redirects.size();) {
    const size_t comma = std::min(redirects.find(',', start), redirects.size());
    if (auto item = trimmed(redirects.substr(start, comma - start)); !item.empty()) s.redirects.push_back(item);
    start = comma + 1;
  }
  for (const char* id : kOAuthProviderIds) {
    const std::string prefix = "TB_OAUTH_" + upper(id) + "_";
    OAuthProvider p;
    p.id = id;
    p.authorizeUrl = trimmed(env(prefix + "AUTHORIZE_URL"));
    p.tokenUrl = trimmed(env(prefix + "TOKEN_URL"));
    p.userinfoUrl = trimmed(env(prefix + "USERINFO_URL"));
    p.clientId = trimmed(env(prefix + "CLIENT_ID"));
    // Taken as it is, without trimming, since blanks could belong to the secret.
    p.clientSecret = env(prefix + "CLIENT_SECRET");
    p.scope = trimmed(env(prefix + "SCOPE"));
    if (p.scope.empty()) p.scope = "openid email";
    p.emailsVerified = env(prefix + "EMAILS_VERIFIED") == "1";
    // Scope and EMAILS_VERIFIED are left out because they have defaults. None of the five given
    // means not offered, one to four means incomplete, five means offered.
    const bool given[] = {!p.authorizeUrl.empty(), !p.tokenUrl.empty(), !p.userinfoUrl.empty(), !p.clientId.empty(),
                          !p.clientSecret.empty()};
    const auto count = std::count(std::begin(given), std::end(given), true);
    if (count == 0) continue;
    if (count < static_cast<long>(std::size(given))) {
      s.incomplete.push_back(id);
      continue;
    }
    s.providers.push_back(std::move(p));
  }
  return s;
}

// A configured list replaces the two default pages; it does not add to them.
std::vector<std::string> redirectAllowList(const OAuthSettings& settings) {
  if (!settings.redirects.empty()) return settings.redirects;
  return {settings.publicOrigin + "/", settings.publicOrigin + "/desktop-login.html"};
}

std::optional<std::string> oauthSettingsProblem(const OAuthSettings& settings) {
  // Must come before the test for no providers, because an incomplete provider is not in that
  // list.
  if (!settings.incomplete.empty())
    return "로그인 제공자 " + settings.incomplete.front() +
           " 의 설정이 모자라요: AUTHORIZE_URL, TOKEN_URL, USERINFO_URL, CLIENT_ID, CLIENT_SECRET 이 모두 필요해요.";
  if (settings.providers.empty()) return std::nullopt;
  const auto origin = splitUrl(settings.publicOrigin);
  // The callback path is appended to the origin, so a path, query or fragment there would produce
  // a wrong address.
  if (!origin || origin->target != "/" || settings.publicOrigin.find_first_of("?#") != std::string::npos)
    return "외부 로그인에는 사이트 주소 TB_PUBLIC_ORIGIN 이 필요해요 (예: https://tallybird.example).";
  for (const auto& p : settings.providers) {
    if (!safeProviderUrl(p.authorizeUrl) || !safeProviderUrl(p.tokenUrl) || !safeProviderUrl(p.userinfoUrl))
      return "로그인 제공자 " + p.id + " 의 주소는 https 여야 해요.";
  }
  for (const auto& address : redirectAllowList(settings)) {
    if (!splitUrl(address) || address.find('#') != std::string::npos)
      return "TB_OAUTH_REDIRECTS 의 주소는 # 없는 http(s) 절대 주소여야 해요: " + address;
  }
  return std::nullopt;
}

}  // namespace tb::accounts
