/*
 * Keeps one random vault key wrapped twice, under a key from the password and under one from the
 * recovery key, and seals the content under the vault key itself. A new password therefore needs
 * only a new wrap, and the ciphertext stays as it is. Opening takes two steps: unlockVault or
 * recoverVault yields the key, then openVaultContent uses it. The record's format is checked only
 * in the second step.
 */
#include "core/cloud/vault_record.h"

#include "core/cloud/codes.h"
#include "core/cloud/fail_text.h"
#include "core/cloud/password.h"
#include "core/cloud/password_sealed.h"
#include "core/cloud/vault_bundle.h"

namespace tb::cloud {
namespace {

constexpr std::string_view kDamaged = "보관함 내용을 열지 못했어요(망가졌을 수 있어요).";

std::string textField(const Json& record, const char* field) {
  auto it = record.is_object() ? record.find(field) : record.end();
  return it != record.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// The result refers into the record, or to a static null that outlives the call, so the record
// must outlive the reference.
const Json& kdfOf(const Json& record) {
  static const Json none;
  auto it = record.is_object() ? record.find("kdf") : record.end();
  return it != record.end() ? *it : none;
}

}  // namespace

Result<NewVault> createVault(std::string_view bundleText, std::string_view password, const VaultRandom& random,
                             int64_t iterations) {
  if (!passwordLongEnough(password)) return fail(passwordTooShortText());
  const KdfDescriptor kdf = freshKdf(random.salt, iterations);
  NewVault out;
  out.vaultKey = random.vaultKey;
  // The recovery wrap below is derived from this text form, since recoverVault starts from the
  // text the user types.
  out.recoveryKey = recoveryKey(random.recovery);
  out.record = {{"format", 1},
                {"kdf", kdfJson(kdf)},
                {"key_by_pass", wrapKey(passwordKey(passwordForms(password).front(), kdf), random.ivPass, random.vaultKey)},
                {"key_by_recovery", wrapKey(recoveryWrappingKey(out.recoveryKey), random.ivRecovery, random.vaultKey)},
                {"ciphertext", seal(random.vaultKey, random.ivContent, bundleText)}};
  return out;
}

Result<KdfDescriptor> vaultKdf(const Json& record) {
  auto kdf = readKdf(kdfOf(record));
  if (!kdf) return fail(failText(kDamaged, kdf.error()));
  return kdf;
}

Result<std::string> unlockVault(const Json& record, std::string_view password) {
  auto kdf = vaultKdf(record);
  if (!kdf) return fail(kdf.error());
  auto key = unwrapWithPassword(*kdf, textField(record, "key_by_pass"), password);
  // A damaged wrapped key also ends here; a bad descriptor was already refused above.
  if (!key) return fail("보관 비밀번호가 맞지 않아요");
  return std::move(*key);
}

Result<RecoveredVault> recoverVault(const Json& record, std::string_view typedRecoveryKey,
                                    std::string_view newPassword, std::string_view salt16, std::string_view iv12,
                                    int64_t iterations) {
  // Tested before the recovery key, so a short password is refused even when the key is right.
  if (!passwordLongEnough(newPassword)) return fail(passwordTooShortText());
  auto key = unwrapKey(recoveryWrappingKey(typedRecoveryKey), textField(record, "key_by_recovery"));
  if (!key) return fail("복구 키가 맞지 않아요");
  const KdfDescriptor kdf = freshKdf(salt16, iterations);
  // Starts from a copy, so the caller's record is unchanged and the fields not replaced below
  // carry over.
  RecoveredVault out{record, std::move(*key)};
  out.record["kdf"] = kdfJson(kdf);
  out.record["key_by_pass"] = wrapKey(passwordKey(passwordForms(newPassword).front(), kdf), iv12, out.vaultKey);
  return out;
}

Result<std::string> openVaultContent(const Json& record, std::string_view vaultKey) {
  // A missing format becomes null, which is refused before any decryption is tried.
  const auto format = record.is_object() && record.contains("format") ? record["format"] : Json();
  if (auto ok = checkVaultFormat(format); !ok) return fail(ok.error());
  auto plain = open(vaultKey, textField(record, "ciphertext"));
  if (!plain) return fail(failText(kDamaged, "암호문을 풀지 못했어요"));
  return std::move(*plain);
}

}  // namespace tb::cloud
