// Byte encodings of the cloud formats: Base64 (standard, padded), base64url
// (no padding), lower-case hex, and Crockford's Base32 for recovery keys and
// invitation codes, with the normalisation applied to typed codes.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace tb::cloud {

std::string base64(std::string_view bytes);
std::string base64url(std::string_view bytes);
// Strict: the alphabet, the padding and the unused bits must be exact.
std::optional<std::string> fromBase64(std::string_view text);
// Accepts the unpadded form only.
std::optional<std::string> fromBase64url(std::string_view text);

std::string hex(std::string_view bytes);

inline constexpr std::string_view kBase32Alphabet = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";
// Five bits per character from the most significant end; a last group of
// fewer than five bits is dropped and no check character is added.
std::string base32(std::string_view bytes);
// Upper case, without whitespace or "-", with O read as 0 and I, L as 1.
std::string normaliseCode(std::string_view typed);

}  // namespace tb::cloud
