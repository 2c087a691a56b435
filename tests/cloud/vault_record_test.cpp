// Vault records: making one, opening it by password, recovering with the
// recovery key however it is typed, and what stops working afterwards.
#include <gtest/gtest.h>

#include <regex>

#include "core/base/json.h"
#include "core/cloud/vault_record.h"

using tb::Json;
namespace cloud = tb::cloud;

namespace {

// Builds vault records from fixed random bytes and checks which secrets open them. A password or a
// recovery key unwraps the vault key, and the vault key in turn opens the content, so unlockVault
// comes before openVaultContent. Most tests start from made() and then alter a copy of its record
// or run recoverVault on it. Refusals are compared by their full text where the operator's wording
// matters.
constexpr int64_t kIter = 1000;
const std::string kBundle = R"({"v":2,"active":"a","list":[{"id":"a","name":"기본"}],"states":{}})";

// The lengths are 32, 16 and 20 bytes, then three of 12. Each field is filled with a different
// byte, so no two of them are equal and a mix-up between fields changes the result.
cloud::VaultRandom random() {
  return {std::string(32, '\x11'), std::string(16, '\x22'), std::string(20, '\x33'),
          std::string(12, '\x44'), std::string(12, '\x55'), std::string(12, '\x66')};
}

cloud::NewVault made(const std::string& password = "처음 비밀번호 1234") {
  auto vault = cloud::createVault(kBundle, password, random(), kIter);
  EXPECT_TRUE(vault.ok()) << vault.error();
  return vault.ok() ? *vault : cloud::NewVault{};
}

TEST(VaultRecord, MakesARecordThatOpensByPasswordAndRecoveryKey) {
  const auto vault = made();
  EXPECT_EQ(vault.record["format"], 1);
  EXPECT_EQ(vault.record["kdf"]["iter"], kIter);
  // Eight groups of four make 32 symbols of 5 bits, or 160 bits: the 20 random bytes. The alphabet
  // leaves out I, L, O and U.
  EXPECT_TRUE(std::regex_match(vault.recoveryKey, std::regex("([0-9A-HJKMNP-TV-Z]{4}-){7}[0-9A-HJKMNP-TV-Z]{4}")))
      << vault.recoveryKey;
  EXPECT_EQ(cloud::unlockVault(vault.record, "처음 비밀번호 1234").value(), vault.vaultKey);
  EXPECT_EQ(cloud::openVaultContent(vault.record, vault.vaultKey).value(), kBundle);
  EXPECT_EQ(cloud::unlockVault(vault.record, "처음 비밀번호 1235").error(), "보관 비밀번호가 맞지 않아요");
}

TEST(VaultRecord, APasswordOpensHoweverItsHangulWasComposed) {
  const std::string composed = "한글 password", decomposed = "\u1112\u1161\u11AB\u1100\u1173\u11AF password";
  EXPECT_TRUE(cloud::unlockVault(made(decomposed).record, composed).ok());
  EXPECT_TRUE(cloud::unlockVault(made(composed).record, decomposed).ok());
  // A record wrapped from the decomposed bytes before normalisation still opens.
  auto legacy = made(composed);
  // The record's own salt and iteration count are reused, because unlocking derives its key from
  // the kdf field, which stays as it was.
  const auto kdf = cloud::readKdf(legacy.record["kdf"]).value();
  legacy.record["key_by_pass"] = cloud::wrapKey(cloud::passwordKey(decomposed, kdf), random().ivPass, legacy.vaultKey);
  EXPECT_EQ(cloud::unlockVault(legacy.record, decomposed).value(), legacy.vaultKey);
  // The composed password has no decomposed form to fall back on, so it never reaches the key that
  // wrapped this record.
  EXPECT_FALSE(cloud::unlockVault(legacy.record, composed).ok());
}

TEST(VaultRecord, CreateRefusesAShortPasswordWhoeverCalls) {
  EXPECT_EQ(cloud::createVault(kBundle, "123456789", random(), kIter).error(), "10자 이상으로 정해 주세요");
  EXPECT_TRUE(cloud::createVault(kBundle, "1234567890", random(), kIter).ok());
}

TEST(VaultRecord, RecoveryReplacesThePasswordAndKeepsTheKey) {
  const auto vault = made();
  std::string typed;  // lower case, no dashes, O for zero
  // A key part such as AB0C- becomes aboc, so reading it must ignore case and take the letter O as
  // zero.
  for (char ch : vault.recoveryKey)
    if (ch != '-') typed += ch == '0' ? 'o' : static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  auto recovered = cloud::recoverVault(vault.record, typed, "새 비밀번호 567890", std::string(16, '\x77'),
                                       std::string(12, '\x78'), kIter);
  ASSERT_TRUE(recovered.ok()) << recovered.error();
  EXPECT_EQ(recovered->vaultKey, vault.vaultKey);
  // Recovery wraps the same vault key under the new password, so the content need not be encrypted
  // again and the recovery copy stays valid. Only the password side changes, with a new salt.
  EXPECT_EQ(recovered->record["key_by_recovery"], vault.record["key_by_recovery"]);
  EXPECT_EQ(recovered->record["ciphertext"], vault.record["ciphertext"]);
  EXPECT_NE(recovered->record["kdf"]["salt"], vault.record["kdf"]["salt"]);
  EXPECT_EQ(cloud::unlockVault(recovered->record, "처음 비밀번호 1234").error(), "보관 비밀번호가 맞지 않아요");
  EXPECT_EQ(cloud::unlockVault(recovered->record, "새 비밀번호 567890").value(), vault.vaultKey);
  // The same recovery key still opens the re-wrapped record.
  EXPECT_TRUE(cloud::recoverVault(recovered->record, vault.recoveryKey, "또 새 비밀번호 12", std::string(16, '\x79'),
                                  std::string(12, '\x7a'), kIter)
                  .ok());
}

TEST(VaultRecord, RefusalsAndDamage) {
  const auto vault = made();
  Json fewIterations = vault.record, shortSalt = vault.record, newer = vault.record, damaged = vault.record;
  fewIterations["kdf"]["iter"] = 999;
  // The message names the algorithm and the iteration count but not the salt, so this refusal
  // shows an acceptable 1000.
  shortSalt["kdf"]["salt"] = "AAAAAAAAAAAAAAAAAAAA";  // 15 bytes
  newer["format"] = 3;
  damaged["ciphertext"] = "AAAA";
  EXPECT_EQ(cloud::unlockVault(fewIterations, "처음 비밀번호 1234").error(),
            "보관함 내용을 열지 못했어요(망가졌을 수 있어요). 원래 오류: 보관함 형식이 맞지 않아요 (열쇠 설정 PBKDF2-SHA256 · 999회)");
  EXPECT_EQ(cloud::unlockVault(shortSalt, "처음 비밀번호 1234").error(),
            "보관함 내용을 열지 못했어요(망가졌을 수 있어요). 원래 오류: 보관함 형식이 맞지 않아요 (열쇠 설정 PBKDF2-SHA256 · 1000회)");
  EXPECT_EQ(cloud::openVaultContent(newer, vault.vaultKey).error(),
            "이 버전이 읽지 못하는 보관함 형식이에요 (형식 3). 앱을 새 버전으로 바꿔 주세요");
  EXPECT_FALSE(cloud::openVaultContent(damaged, vault.vaultKey).ok());
  EXPECT_EQ(cloud::recoverVault(vault.record, "0000-0000-0000-0000-0000-0000-0000-0000", "새 비밀번호 567890",
                                std::string(16, 'a'), std::string(12, 'b'), kIter)
                .error(),
            "복구 키가 맞지 않아요");
  // The recovery key is right here; the new password has 7 characters, so recovery applies the
  // same minimum as creation.
  EXPECT_EQ(cloud::recoverVault(vault.record, vault.recoveryKey, "짧은 비밀번호", std::string(16, 'a'),
                                std::string(12, 'b'), kIter)
                .error(),
            "10자 이상으로 정해 주세요");
}

}  // namespace
