// The vault record's keys and content: making one, opening its key with the
// password or the recovery key, and re-wrapping the key under a new
// password. Records are the JSON rows of the `vaults` table (without the
// service's `user_id`, `rev` and `updated_at`). Native crypto; random bytes
// come from the caller.
#pragma once
#include <string>
#include <string_view>

#include "core/base/json.h"
#include "core/base/result.h"
#include "core/cloud/sealed_box.h"

namespace tb::cloud {

struct VaultRandom {
  std::string vaultKey;     // 32 bytes
  std::string salt;         // 16 bytes
  std::string recovery;     // 20 bytes
  std::string ivPass;       // 12 bytes each
  std::string ivRecovery;
  std::string ivContent;
};

struct NewVault {
  Json record;              // format, kdf, key_by_pass, key_by_recovery, ciphertext
  std::string vaultKey;
  std::string recoveryKey;  // shown once, in groups of four
};

// Refuses a password shorter than the form's rule, whoever calls.
Result<NewVault> createVault(std::string_view bundleText, std::string_view password, const VaultRandom& random,
                             int64_t iterations = kVaultIterations);

// The record's descriptor, or its refusal inside the damaged-record sentence.
Result<KdfDescriptor> vaultKdf(const Json& record);

// The vault key; "보관 비밀번호가 맞지 않아요" for a wrong password, the
// descriptor's refusal inside the damaged-record sentence otherwise.
Result<std::string> unlockVault(const Json& record, std::string_view password);

struct RecoveredVault {
  Json record;  // kdf and key_by_pass replaced; key_by_recovery kept
  std::string vaultKey;
};
// "복구 키가 맞지 않아요" for a key that does not open it. The recovery key
// keeps working afterwards; the old password does not.
Result<RecoveredVault> recoverVault(const Json& record, std::string_view typedRecoveryKey,
                                    std::string_view newPassword, std::string_view salt16, std::string_view iv12,
                                    int64_t iterations = kVaultIterations);

// The bundle text under the vault key, for a record of format 1 or 2.
Result<std::string> openVaultContent(const Json& record, std::string_view vaultKey);

}  // namespace tb::cloud
