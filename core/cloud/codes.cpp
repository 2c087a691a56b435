/*
 * Turns random bytes into hyphenated Base32 codes, and codes or key bytes into SHA-256 digests:
 * raw bytes for keys, hex for proofs. The invitation digests and the link use the code exactly as
 * given, so typed text has to pass through readInviteCode first; recoveryWrappingKey normalises
 * its own input. The cyrb53 digest stands apart from these and works on UTF-16 units, so the UTF-8
 * overload converts before hashing.
 */
#include "core/cloud/codes.h"

#include <cstdint>

#include "core/cloud/crypto.h"
#include "core/cloud/encoding.h"
#include "core/text/utf8.h"

namespace tb::cloud {
namespace {

// Different labels give one code two unrelated digests, so the proof can be shown without giving
// the key. Changing a label changes every digest made with it.
constexpr std::string_view kInviteKeyLabel = "|tallybird-invite-key-v1";
constexpr std::string_view kInviteProofLabel = "|tallybird-invite-proof-v1";
constexpr std::string_view kShareProofLabel = "|tallybird-share-proof-v1";

// The hyphen goes before each group but the first, so none trails; 26 characters by four end in a
// group of two.
std::string grouped(std::string_view text, size_t width) {
  std::string out;
  for (size_t i = 0; i < text.size(); i += width) {
    if (i) out += '-';
    out += text.substr(i, width);
  }
  return out;
}

uint32_t imul(uint32_t a, uint32_t b) { return a * b; }

}  // namespace

std::string recoveryKey(std::string_view randomBytes20) { return grouped(base32(randomBytes20), 4); }

std::string recoveryWrappingKey(std::string_view typed) { return sha256(normaliseCode(typed)); }

std::string inviteCode(std::string_view randomBytes17) {
  // 17 bytes are 136 bits and 26 characters carry 130, so the last 6 bits are dropped.
  return grouped(base32(randomBytes17).substr(0, kInviteCodeChars), 4);
}

std::optional<std::string> readInviteCode(std::string_view typed) {
  std::string code = normaliseCode(typed);
  if (code.size() != kInviteCodeChars) return std::nullopt;
  for (char ch : code)
    if (kBase32Alphabet.find(ch) == std::string_view::npos) return std::nullopt;
  return code;
}

std::string invitationKeyText(std::string_view normalisedCode) {
  return std::string(normalisedCode) + std::string(kInviteKeyLabel);
}

std::string invitationProofText(std::string_view normalisedCode) {
  return std::string(normalisedCode) + std::string(kInviteProofLabel);
}

std::string invitationKey(std::string_view normalisedCode) { return sha256(invitationKeyText(normalisedCode)); }

std::string invitationProof(std::string_view normalisedCode) {
  return hex(sha256(invitationProofText(normalisedCode)));
}

std::string invitationLink(std::string_view webOrigin, std::string_view inviteId, std::string_view normalisedCode) {
  std::string origin(webOrigin);
  while (!origin.empty() && origin.back() == '/') origin.pop_back();
  return origin + "/#join=" + std::string(inviteId) + "." + std::string(normalisedCode);
}

std::string_view shareProofLabel() { return kShareProofLabel; }

std::string shareProof(std::string_view contentKey) {
  return hex(sha256(std::string(contentKey) + std::string(kShareProofLabel)));
}

std::string cyrb53Hex(std::u16string_view units, uint32_t seed) {
  uint32_t h1 = 0xdeadbeef ^ seed, h2 = 0x41c6ce57 ^ seed;
  for (char16_t ch : units) {
    h1 = imul(h1 ^ ch, 2654435761u);
    h2 = imul(h2 ^ ch, 1597334677u);
  }
  // The order matters: h2's last step mixes in the h1 already finished here.
  h1 = imul(h1 ^ (h1 >> 16), 2246822507u);
  h1 ^= imul(h2 ^ (h2 >> 13), 3266489909u);
  h2 = imul(h2 ^ (h2 >> 16), 2246822507u);
  h2 ^= imul(h1 ^ (h1 >> 13), 3266489909u);
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out(16, '0');
  for (int i = 0; i < 8; ++i) {
    out[7 - i] = kDigits[(h2 >> (4 * i)) & 15];
    out[15 - i] = kDigits[(h1 >> (4 * i)) & 15];
  }
  return out;
}

std::string cyrb53Hex(std::string_view utf8, uint32_t seed) {
  std::u16string units;
  units.reserve(utf8.size());
  // nextCodePoint moves pos forward; the loop has no step of its own.
  for (size_t pos = 0; pos < utf8.size();) {
    const char32_t cp = text::nextCodePoint(utf8, pos);
    if (cp >= 0x10000) {
      // Above U+FFFF a surrogate pair is needed: U+1F600 leaves 0xF600, giving D83D then DE00.
      units += static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
      units += static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
    } else {
      units += static_cast<char16_t>(cp);
    }
  }
  return cyrb53Hex(units, seed);
}

}  // namespace tb::cloud
