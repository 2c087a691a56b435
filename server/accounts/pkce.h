// Proof keys for code exchange (S256): a verifier of 43 to 128 unreserved
// characters and its challenge, base64url(SHA-256(verifier)) without padding.
#pragma once
#include <string>
#include <string_view>

namespace tb::accounts {

bool isPkceVerifier(std::string_view text);
bool isPkceChallenge(std::string_view text);
std::string pkceChallenge(std::string_view verifier);

}  // namespace tb::accounts
