// Password-sealed text: a KDF descriptor and the sealed box of the text
// under the password key. Natively only; the page runs the same steps with
// WebCrypto over the password forms of password.h.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "core/base/json.h"
#include "core/base/result.h"
#include "core/cloud/sealed_box.h"

namespace tb::cloud {

struct PasswordSealed {
  KdfDescriptor kdf;
  std::string ciphertext;
};

// Seals under the NFC form of the password. kdf carries the fresh salt and
// the iterations (kVaultIterations for every stored record).
PasswordSealed sealWithPassword(std::string_view text, std::string_view password, const KdfDescriptor& kdf,
                                std::string_view iv);

// Tries each password form; nothing when none opens the box (a wrong
// password or a changed ciphertext, which AES-GCM cannot tell apart).
std::optional<std::string> openWithPassword(const KdfDescriptor& kdf, std::string_view ciphertext,
                                            std::string_view password);

// The same for a wrapped key: the first form whose password key unwraps it.
std::optional<std::string> unwrapWithPassword(const KdfDescriptor& kdf, std::string_view wrapped,
                                              std::string_view password);

// A fresh descriptor: "PBKDF2-SHA256" with the given salt bytes.
KdfDescriptor freshKdf(std::string_view salt16, int64_t iterations = kVaultIterations);

}  // namespace tb::cloud
