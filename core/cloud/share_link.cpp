/*
 * Seals a page for an agency and opens it again with a code and the key from the link. The code is
 * stripped of white space and stretched with PBKDF2, using the link key bytes as salt, so both
 * halves are needed to reach the content key. Sealing also returns that content key, which lets
 * later versions of the page be sealed without the code. Opening repeats the derivation with the
 * iterations the descriptor names.
 */
#include "core/cloud/share_link.h"

#include "core/cloud/codes.h"
#include "core/cloud/crypto.h"
#include "core/cloud/encoding.h"
#include "core/cloud/sealed_box.h"
#include "core/text/unicode.h"
#include "core/text/utf8.h"

namespace tb::cloud {

// For example "ab 12 cd" becomes "ab12cd". Letter case is kept, so it matters to the key.
std::string agencyCodeOf(std::string_view typed) {
  std::string out;
  for (size_t pos = 0; pos < typed.size();) {
    const char32_t cp = text::nextCodePoint(typed, pos);
    if (!text::isJsSpace(cp)) text::appendUtf8(out, cp);
  }
  return out;
}

bool agencyCodeLongEnough(std::string_view typed) {
  return text::codePointCount(agencyCodeOf(typed)) >= kMinAgencyCodeChars;
}

// Seven bytes are 56 bits, or 11 full groups of five; keeping 10 characters leaves 50 random bits.
std::string generatedAgencyCode(std::string_view randomBytes7) {
  return base32(randomBytes7).substr(0, kAgencyCodeChars);
}

Json shareKdfJson() { return Json{{"alg", "PBKDF2-SHA256"}, {"iter", kShareIterations}}; }

// The link key sits after "#", a part browsers do not send to the server with the request.
std::string shareUrl(std::string_view origin, std::string_view id, std::string_view linkKey) {
  return std::string(origin) + "/?s=" + std::string(id) + "#k=" + std::string(linkKey);
}

namespace {
// Sealing and opening both derive through here, so spacing in the code can't make their keys
// differ.
std::string codeKey(std::string_view typedCode, std::string_view salt, int64_t iterations) {
  return pbkdf2Sha256(agencyCodeOf(typedCode), salt, static_cast<uint32_t>(iterations), kKeyBytes);
}
}  // namespace

SealedShare sealShare(std::string_view page, std::string_view typedCode, std::string_view linkKeyBytes,
                      std::string_view iv) {
  const std::string key = codeKey(typedCode, linkKeyBytes, kShareIterations);
  return {shareKdfJson(), seal(key, iv, page), shareProof(key), base64url(linkKeyBytes), base64url(key)};
}

// The key stays the same across reseals, so every call needs an IV not used with it before.
Result<std::string> resealShare(std::string_view page, std::string_view contentKey, std::string_view iv) {
  const auto key = fromBase64url(contentKey);
  if (!key || key->size() != kKeyBytes) return fail(badContentKeyText());
  return seal(*key, iv, page);
}

Result<OpenedShare> openShare(const Json& kdf, std::string_view ciphertext, std::string_view typedCode,
                              std::string_view linkKey) {
  auto d = readKdf(kdf, KdfFor::Link);
  if (!d) return fail(d.error());
  const auto salt = fromBase64url(linkKey);
  if (!salt || salt->size() != kLinkKeyBytes) return fail(badLinkKeyText());
  const std::string key = codeKey(typedCode, *salt, d->iter);
  // A failed open is reported as a wrong code, though altered ciphertext fails in the same way.
  auto page = open(key, ciphertext);
  if (!page) return fail(wrongAgencyCodeText());
  return OpenedShare{std::move(*page), shareProof(key)};
}

std::string wrongAgencyCodeText() { return "엔터코드가 맞지 않아요"; }
std::string badLinkKeyText() { return "링크 주소가 잘렸어요. 받은 링크를 처음부터 끝까지 그대로 열어 주세요."; }
std::string badContentKeyText() { return "링크 열쇠가 맞지 않아요. 이 링크는 끊고 새로 만들어 주세요"; }

}  // namespace tb::cloud
