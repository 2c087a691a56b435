// Sealed boxes, wrapped keys and password keys: every ciphertext of the
// system is base64(IV12 ‖ AES-256-GCM ciphertext ‖ tag16). Fresh IVs, salts
// and keys come from the caller.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/base/json.h"
#include "core/base/result.h"

namespace tb::cloud {

std::string seal(std::string_view key, std::string_view iv, std::string_view plain);
// Nothing when the text is not base64, too short, or does not open with the key.
std::optional<std::string> open(std::string_view key, std::string_view box);

// The sealed box of a 32-byte key; unwrapping gives nothing for a wrong
// wrapping key or anything but 32 bytes inside.
std::string wrapKey(std::string_view wrappingKey, std::string_view iv, std::string_view key);
std::optional<std::string> unwrapKey(std::string_view wrappingKey, std::string_view wrapped);

struct KdfDescriptor {
  std::string alg;
  int64_t iter = 0;
  std::string salt;  // raw bytes
};
inline constexpr int64_t kVaultIterations = 600000;
// Vault records and settings files carry a salt; share links take theirs
// from the link key, and word their refusal as a link.
enum class KdfFor { Vault, Link };
// "PBKDF2-SHA256", 1000 to 10000000 iterations and, for a vault, a base64
// salt of exactly 16 bytes; otherwise the descriptor's error text.
Result<KdfDescriptor> readKdf(const Json& descriptor, KdfFor use = KdfFor::Vault);
Json kdfJson(const KdfDescriptor& d);
// PBKDF2-SHA256 over the password's UTF-8 bytes: a 32-byte AES key.
std::string passwordKey(std::string_view password, const KdfDescriptor& d);

}  // namespace tb::cloud
