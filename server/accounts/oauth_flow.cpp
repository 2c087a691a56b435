/*
 * Runs both legs of a provider sign-in. `start` checks the page's request, stores a state through
 * the backend and builds the provider's address; `finish` takes that state, swaps the provider's
 * code for an access token, reads the profile and has the backend issue a code for the page. The
 * object keeps nothing between the two calls: they are tied by the stored state and by the secret,
 * from which the provider verifier is derived a second time. Once the state is taken, a Refusal or
 * ApiError becomes a redirect carrying the error.
 */
#include "server/accounts/oauth_flow.h"

#include <algorithm>

#include "server/accounts/api_error.h"
#include "server/accounts/http_client.h"
#include "server/accounts/limits.h"
#include "server/accounts/pkce.h"
#include "server/accounts/secrets.h"

namespace tb::accounts {
namespace {

// Thrown inside `finish` once the state is known: the browser is sent back
// with the reason instead of a code.
struct Refusal {
  std::string error, description;
};

// Some profiles send flags as text, so the string "true" counts like the boolean; other values,
// such as 1 or "True", count as false.
bool isTrue(const Json& value) { return value.is_boolean() ? value.get<bool>() : value == "true"; }

// A missing field and one of another type both give an empty string, so callers need a single
// test.
std::string textOf(const Json& object, const char* name) {
  const auto it = object.find(name);
  return it != object.end() && it->is_string() ? it->get<std::string>() : "";
}

// Provider texts go back into an address and onto a page: printable ASCII only, short.
std::string shownText(const std::string& text) {
  std::string out;
  for (char ch : text) {
    if (out.size() >= limits::kMaxProviderErrorChars) break;
    out += (ch >= 0x20 && ch < 0x7f) ? ch : '?';
  }
  return out;
}

}  // namespace

OAuthFlow::OAuthFlow(Backend& backend, OAuthSettings settings, std::string secret)
    : backend_(backend), settings_(std::move(settings)), secret_(std::move(secret)) {
  // Built from the member, because the parameter has already been moved from.
  redirects_ = redirectAllowList(settings_);
}

std::vector<std::string> OAuthFlow::providerIds() const {
  std::vector<std::string> ids;
  for (const auto& p : settings_.providers) ids.push_back(p.id);
  return ids;
}

// The pointer leads into settings_ and lives as long as this object; it is null for an unknown id.
const OAuthProvider* OAuthFlow::provider(const std::string& id) const {
  for (const auto& p : settings_.providers)
    if (p.id == id) return &p;
  return nullptr;
}

// Derived, not stored: a stolen database holds nothing that completes an exchange.
std::string OAuthFlow::providerVerifier(const std::string& state) const {
  return keyedHash(secret_, "provider-verifier:" + state);
}

// Sent in both the authorize and the token request; OAuth requires the two values to be identical,
// so both take it from here.
std::string OAuthFlow::callbackUrl() const { return settings_.publicOrigin + kOAuthCallbackPath; }

std::string OAuthFlow::start(const std::string& providerId, const std::string& redirectTo, const std::string& challenge,
                             const std::string& challengeMethod, const std::string& peer) {
  // The checks below run before the state is stored, so a malformed request uses up no allowance
  // of the peer.
  const OAuthProvider* p = provider(providerId);
  if (!p) throw ApiError(404, "provider_disabled", "this sign-in provider is not offered here");
  // Compared whole: no prefixes, no normalising, so nothing else can pass.
  if (std::find(redirects_.begin(), redirects_.end(), redirectTo) == redirects_.end())
    throw ApiError(400, "redirect_not_allowed", "the return address is not on this server's list");
  if (challengeMethod != "S256") throw badRequest("code_challenge_method must be S256");
  if (!isPkceChallenge(challenge)) throw badRequest("code_challenge is not an S256 challenge");
  const std::string state = randomToken();
  // Two PKCE pairs are in play. The page's challenge is stored here and guards our own code; the
  // one sent to the provider below comes from providerVerifier and guards the provider's code.
  backend_.rememberOAuthState(state, {p->id, challenge, redirectTo}, peer);
  return withQuery(p->authorizeUrl, {{"response_type", "code"},
                                     {"client_id", p->clientId},
                                     {"redirect_uri", callbackUrl()},
                                     {"scope", p->scope},
                                     {"state", state},
                                     {"code_challenge", pkceChallenge(providerVerifier(state))},
                                     {"code_challenge_method", "S256"}});
}

std::string OAuthFlow::finish(const std::map<std::string, std::string>& query) {
  const auto param = [&](const char* name) {
    const auto it = query.find(name);
    return it == query.end() ? std::string() : it->second;
  };
  const std::string state = param("state");
  // Taking the state comes before looking at the rest of the query, so a callback that reports an
  // error spends it too. Empty or overlong values never reach the database.
  const auto pending = state.empty() || state.size() > limits::kMaxShortText ? std::nullopt : backend_.takeOAuthState(state);
  if (!pending) throw ApiError(400, "bad_oauth_state", "the sign-in state is unknown, already used or expired");
  // Looked up again because the settings may have changed since `start`; a null is handled inside
  // the try, where the browser can still be sent back.
  const OAuthProvider* p = provider(pending->provider);
  try {
    if (!p) throw Refusal{"provider_disabled", "this sign-in provider is no longer offered"};
    if (!param("error").empty())
      throw Refusal{shownText(param("error")), shownText(param("error_description"))};
    const std::string code = param("code");
    if (code.empty() || code.size() > limits::kMaxShortText) throw Refusal{"invalid_request", "the provider sent no code"};

    const HttpReply token = httpPostForm(p->tokenUrl, {{"grant_type", "authorization_code"},
                                                       {"code", code},
                                                       {"redirect_uri", callbackUrl()},
                                                       {"client_id", p->clientId},
                                                       {"client_secret", p->clientSecret},
                                                       {"code_verifier", providerVerifier(state)}});
    if (token.status == 0) throw Refusal{"server_error", "the provider could not be reached: " + shownText(token.error)};
    // Parsing without exceptions: a body that is not JSON gives a value that is no object, hence
    // an empty token and a refusal below.
    const Json tokenReply = Json::parse(token.body, nullptr, false);
    const std::string accessToken = tokenReply.is_object() ? textOf(tokenReply, "access_token") : "";
    // Both conditions matter: a reply of 200 with {"error":"invalid_grant"} has no token and ends
    // as "the provider refused the code (invalid_grant)".
    if (token.status != 200 || accessToken.empty()) {
      const std::string reason = tokenReply.is_object() ? textOf(tokenReply, "error") : "";
      throw Refusal{"access_denied",
                    "the provider refused the code" + (reason.empty() ? "" : " (" + shownText(reason) + ")")};
    }
    const HttpReply profile = httpGetAuthorized(p->userinfoUrl, accessToken);
    if (profile.status != 200) throw Refusal{"server_error", "the provider did not give the profile"};
    const auto email = verifiedEmail(Json::parse(profile.body, nullptr, false), p->emailsVerified);
    if (!email) throw Refusal{"access_denied", "the provider gave no verified e-mail address"};
    return withQuery(pending->redirectTo, {{"code", backend_.issueAuthCode(*email, pending->challenge)}});
  } catch (const Refusal& r) {
    return withQuery(pending->redirectTo, {{"error", r.error}, {"error_description", r.description}});
  } catch (const ApiError& e) {
    // Reached when the backend refuses to issue the code, for example. The page sees a general
    // error code, with the message cut to printable text.
    return withQuery(pending->redirectTo, {{"error", "server_error"}, {"error_description", shownText(e.what())}});
  }
}

// Looks at the top level first, then in the nested objects, and returns the first address that is
// both verified and well formed. An unverified address does not end the search.
std::optional<std::string> OAuthFlow::verifiedEmail(const Json& profile, bool emailsVerified) {
  if (!profile.is_object()) return std::nullopt;
  // Profiles nest the account differently; the flags are the providers' own.
  for (const char* nest : {"", "kakao_account", "response"}) {
    const Json* account = &profile;
    if (*nest) {
      const auto it = profile.find(nest);
      if (it == profile.end() || !it->is_object()) continue;
      account = &*it;
    }
    const std::string email = textOf(*account, "email");
    if (email.empty()) continue;
    bool verified = emailsVerified;
    for (const char* flag : {"email_verified", "verified_email", "is_email_verified"}) {
      const auto it = account->find(flag);
      // A flag in the profile overrides the provider-wide setting in both directions: with
      // emailsVerified true, "email_verified": false still rejects the address.
      if (it != account->end()) verified = isTrue(*it);
    }
    // This flag can only take the verification away; when it is absent or true nothing changes.
    if (const auto valid = account->find("is_email_valid"); valid != account->end() && !isTrue(*valid)) verified = false;
    if (verified && Backend::normaliseEmail(email)) return email;
  }
  return std::nullopt;
}

}  // namespace tb::accounts
