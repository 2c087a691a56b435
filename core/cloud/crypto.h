// The crypto seam: SHA-256, PBKDF2-SHA256 and AES-256-GCM over raw bytes
// (std::string as a byte string). OpenSSL natively; the page performs the
// same steps with WebCrypto, whose calls are asynchronous and so stay in the
// page. Random bytes are never drawn here: callers pass them in.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tb::cloud {

inline constexpr size_t kKeyBytes = 32;
inline constexpr size_t kIvBytes = 12;
inline constexpr size_t kTagBytes = 16;

std::string sha256(std::string_view data);
std::string pbkdf2Sha256(std::string_view password, std::string_view salt, uint32_t iterations, size_t length);
// The ciphertext followed by its 16-byte tag, as WebCrypto gives it.
std::string aesGcmEncrypt(std::string_view key, std::string_view iv, std::string_view plain);
// Nothing when the key is wrong or the bytes were changed.
std::optional<std::string> aesGcmDecrypt(std::string_view key, std::string_view iv, std::string_view sealed);

}  // namespace tb::cloud
