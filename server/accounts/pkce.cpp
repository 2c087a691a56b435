/*
 * Checks the shape of PKCE verifiers and challenges and derives a challenge from a verifier.
 */
#include "server/accounts/pkce.h"

#include "core/cloud/crypto.h"
#include "core/cloud/encoding.h"

namespace tb::accounts {
namespace {

// Accepts the base64url alphabet, plus '.' and '~' for verifiers only. Empty text passes, so
// callers check the length as well.
bool allOf(std::string_view text, bool allowDotAndTilde) {
  for (char ch : text) {
    const bool alnum = (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9');
    if (!alnum && ch != '-' && ch != '_' && !(allowDotAndTilde && (ch == '.' || ch == '~'))) return false;
  }
  return true;
}

}  // namespace

bool isPkceVerifier(std::string_view text) { return text.size() >= 43 && text.size() <= 128 && allOf(text, true); }

// A SHA-256 digest is 32 bytes: 43 base64url characters.
bool isPkceChallenge(std::string_view text) { return text.size() == 43 && allOf(text, false); }

std::string pkceChallenge(std::string_view verifier) { return cloud::base64url(cloud::sha256(verifier)); }

}  // namespace tb::accounts
