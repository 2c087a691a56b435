/*
 * Joins the password forms, the key derivation and the sealed box. Sealing uses the first form
 * alone, while opening and unwrapping walk through the forms until one works. The descriptor
 * travels with the ciphertext because the same salt and iterations are needed to derive the key
 * again.
 */
#include "core/cloud/password_sealed.h"

#include "core/cloud/password.h"

namespace tb::cloud {
namespace {

// Derives a key per form only when it is reached, so a password that opens in its NFC form costs
// one PBKDF2 run.
template <class Open>
std::optional<std::string> firstThatOpens(const KdfDescriptor& kdf, std::string_view password, Open open) {
  for (const auto& form : passwordForms(password))
    if (auto plain = open(passwordKey(form, kdf))) return plain;
  return std::nullopt;
}

}  // namespace

PasswordSealed sealWithPassword(std::string_view text, std::string_view password, const KdfDescriptor& kdf,
                                std::string_view iv) {
  return {kdf, seal(passwordKey(passwordForms(password).front(), kdf), iv, text)};
}

std::optional<std::string> openWithPassword(const KdfDescriptor& kdf, std::string_view ciphertext,
                                            std::string_view password) {
  return firstThatOpens(kdf, password, [&](const std::string& key) { return open(key, ciphertext); });
}

std::optional<std::string> unwrapWithPassword(const KdfDescriptor& kdf, std::string_view wrapped,
                                              std::string_view password) {
  return firstThatOpens(kdf, password, [&](const std::string& key) { return unwrapKey(key, wrapped); });
}

KdfDescriptor freshKdf(std::string_view salt16, int64_t iterations) {
  return {"PBKDF2-SHA256", iterations, std::string(salt16)};
}

}  // namespace tb::cloud
