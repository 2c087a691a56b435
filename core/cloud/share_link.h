// Agency share links: the agency code (typed or generated), the key derived
// from it with the link key as salt, the sealed page with its proof, and the
// link address. Natively these seal and open; the page runs the same steps
// with WebCrypto and takes the code rule and the descriptor from here.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/base/json.h"
#include "core/base/result.h"

namespace tb::cloud {

inline constexpr int64_t kShareIterations = 300000;
inline constexpr size_t kLinkKeyBytes = 32;
// A typed code needs this many characters; a generated one has more, so that
// guessing it offline from a copied link stays out of reach.
inline constexpr size_t kMinAgencyCodeChars = 6;
inline constexpr size_t kAgencyCodeBytes = 7;
inline constexpr size_t kAgencyCodeChars = 10;
inline constexpr int kShareDays[] = {7, 30, 90};
inline constexpr int kDefaultShareDays = 30;

// The code the key is made from: the typed text without any white space, so
// the agency may type it in groups or with spaces around it.
std::string agencyCodeOf(std::string_view typed);
// Whether the code (after agencyCodeOf) is long enough to make a link.
bool agencyCodeLongEnough(std::string_view typed);
// Base32 of 7 random bytes cut to 10 characters.
std::string generatedAgencyCode(std::string_view randomBytes7);

// {"alg": "PBKDF2-SHA256", "iter": 300000}: the row's descriptor (no salt).
Json shareKdfJson();
// The label hashed after the key bytes into the proof (shared by every client).
std::string_view shareProofLabel();

// "{origin}/?s={id}#k={linkKey}".
std::string shareUrl(std::string_view origin, std::string_view id, std::string_view linkKey);

struct SealedShare {
  Json kdf;
  std::string ciphertext;  // sealed box of the page's UTF-8 bytes
  std::string proof;       // hex SHA-256 of the key and the label
  std::string linkKey;     // base64url of the salt
  std::string contentKey;  // base64url of the derived key
};
// Natively only: seals the page under the key of the code and the link key.
SealedShare sealShare(std::string_view page, std::string_view typedCode, std::string_view linkKeyBytes,
                      std::string_view iv);
// Re-seals newer content with a stored content key; fails when the key is not 32 bytes.
Result<std::string> resealShare(std::string_view page, std::string_view contentKey, std::string_view iv);

struct OpenedShare {
  std::string page;
  std::string proof;
};
// Natively only: the viewer's steps over a row's descriptor and ciphertext.
Result<OpenedShare> openShare(const Json& kdf, std::string_view ciphertext, std::string_view typedCode,
                              std::string_view linkKey);

// The viewer's texts for a wrong code and a damaged link address.
std::string wrongAgencyCodeText();
std::string badLinkKeyText();
std::string badContentKeyText();

}  // namespace tb::cloud
