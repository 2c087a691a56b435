// The codes people type or pass on: recovery keys, team invitation codes
// with their key and proof, share-link proofs, and the page digest (cyrb53)
// that tells a stale share link. Random bytes come from the caller.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace tb::cloud {

inline constexpr size_t kRecoveryKeyBytes = 20;
inline constexpr size_t kInviteCodeBytes = 17;
inline constexpr size_t kInviteCodeChars = 26;

// Base32 of 20 bytes, 32 characters in eight groups of four joined by "-".
std::string recoveryKey(std::string_view randomBytes20);
// SHA-256 of the normalised key's UTF-8 bytes: the key that wraps the vault key.
std::string recoveryWrappingKey(std::string_view typed);

// Base32 of 17 bytes cut to 26 characters, grouped by four from the left.
std::string inviteCode(std::string_view randomBytes17);
// The normalised code when it is 26 characters of the Base32 alphabet.
std::optional<std::string> readInviteCode(std::string_view typed);
// Key: SHA-256 of the normalised code and a label; proof: the hex SHA-256 of
// it and a second label. Both labels are shared by every client.
std::string invitationKey(std::string_view normalisedCode);
std::string invitationProof(std::string_view normalisedCode);
// The texts those digests are taken of, for the page's WebCrypto.
std::string invitationKeyText(std::string_view normalisedCode);
std::string invitationProofText(std::string_view normalisedCode);
// "{web origin}/#join={invitation id}.{normalised code}"
std::string invitationLink(std::string_view webOrigin, std::string_view inviteId, std::string_view normalisedCode);

// Hex SHA-256 of the share link's 32 key bytes and the share label.
std::string shareProof(std::string_view contentKey);

// cyrb53 with the given seed over UTF-16 code units, as 16 hex digits: the
// second 32-bit lane, then the first.
std::string cyrb53Hex(std::u16string_view units, uint32_t seed = 0);
// The same over a UTF-8 text (read as UTF-16 units).
std::string cyrb53Hex(std::string_view utf8, uint32_t seed = 0);

}  // namespace tb::cloud
