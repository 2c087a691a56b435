// Sign-in through an outside provider with authorization code + PKCE (S256):
// the page asks for the provider's address, the provider sends the browser
// back to our callback with a code and the `state`, the server swaps that
// code at the provider for the member's verified e-mail and sends the browser
// on to the allowed return address with a one-time code of ours, which only
// the page holding the matching verifier can swap for a session. No token
// ever travels in an address.
#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/base/json.h"
#include "server/accounts/backend.h"
#include "server/accounts/oauth_settings.h"

namespace tb::accounts {

class OAuthFlow {
 public:
  // `secret` is the server's own key (the provider verifier is derived from it).
  OAuthFlow(Backend& backend, OAuthSettings settings, std::string secret);

  std::vector<std::string> providerIds() const;
  // The provider's sign-in address for a page holding the verifier of
  // `challenge`; `peer` is the remote address, for throttling. Throws ApiError.
  std::string start(const std::string& provider, const std::string& redirectTo, const std::string& challenge,
                    const std::string& challengeMethod, const std::string& peer);
  // Where the browser goes from the callback: the return address with
  // `code`, or with `error` and `error_description`. Throws ApiError when the
  // state is unknown, used or expired: then no return address can be trusted.
  std::string finish(const std::map<std::string, std::string>& query);

  // The verified address in a provider's profile reply, when there is one.
  static std::optional<std::string> verifiedEmail(const Json& profile, bool emailsVerified);

 private:
  const OAuthProvider* provider(const std::string& id) const;
  std::string providerVerifier(const std::string& state) const;
  std::string callbackUrl() const;

  Backend& backend_;
  OAuthSettings settings_;
  std::vector<std::string> redirects_;
  std::string secret_;
};

}  // namespace tb::accounts
