/*
 * Packs the IV, ciphertext and tag into one base64 text and takes it apart again, and reads,
 * writes and applies the key derivation settings. A descriptor from outside goes through readKdf
 * before passwordKey uses it, which bounds the work one file can demand.
 */
#include "core/cloud/sealed_box.h"

#include "core/cloud/crypto.h"
#include "core/cloud/encoding.h"

namespace tb::cloud {
namespace {

constexpr int64_t kMinIterations = 1000;
constexpr int64_t kMaxIterations = 10000000;
constexpr size_t kSaltBytes = 16;

// Shows a field inside the refusal text whatever its type: "?" when it is absent or null, bare
// text for a string, JSON for the rest.
std::string descriptorText(const Json& d, const char* field) {
  auto it = d.is_object() ? d.find(field) : d.end();
  if (!d.is_object() || it == d.end() || it->is_null()) return "?";
  return it->is_string() ? it->get<std::string>() : it->dump();
}

}  // namespace

std::string seal(std::string_view key, std::string_view iv, std::string_view plain) {
  return base64(std::string(iv) + aesGcmEncrypt(key, iv, plain));
}

std::optional<std::string> open(std::string_view key, std::string_view box) {
  const auto bytes = fromBase64(box);
  // The key size is checked here because aesGcmDecrypt throws on a wrong one. A box of exactly 28
  // bytes is allowed and holds empty text.
  if (!bytes || bytes->size() < kIvBytes + kTagBytes || key.size() != kKeyBytes) return std::nullopt;
  const std::string_view all(*bytes);
  return aesGcmDecrypt(key, all.substr(0, kIvBytes), all.substr(kIvBytes));
}

std::string wrapKey(std::string_view wrappingKey, std::string_view iv, std::string_view key) {
  return seal(wrappingKey, iv, key);
}

std::optional<std::string> unwrapKey(std::string_view wrappingKey, std::string_view wrapped) {
  auto key = open(wrappingKey, wrapped);
  if (!key || key->size() != kKeyBytes) return std::nullopt;
  return key;
}

Result<KdfDescriptor> readKdf(const Json& d, KdfFor use) {
  const bool withSalt = use == KdfFor::Vault;
  // Built before any check so that each refusal below returns the same text; an iter of 500 is
  // reported as "500회".
  const Error refused = fail(std::string(withSalt ? "보관함" : "링크") + " 형식이 맞지 않아요 (열쇠 설정 " + descriptorText(d, "alg") + " · " +
                             descriptorText(d, "iter") + "회)");
  if (!d.is_object()) return refused;
  KdfDescriptor out;
  const auto alg = d.find("alg"), iter = d.find("iter");
  if (alg == d.end() || !alg->is_string() || *alg != "PBKDF2-SHA256") return refused;
  if (iter == d.end() || !iter->is_number_integer()) return refused;
  out.alg = *alg;
  out.iter = iter->get<int64_t>();
  if (out.iter < kMinIterations || out.iter > kMaxIterations) return refused;
  if (withSalt) {
    const auto salt = d.find("salt");
    if (salt == d.end() || !salt->is_string()) return refused;
    auto bytes = fromBase64(salt->get<std::string>());
    if (!bytes || bytes->size() != kSaltBytes) return refused;
    out.salt = *bytes;
  }
  return out;
}

Json kdfJson(const KdfDescriptor& d) {
  Json out = {{"alg", d.alg}, {"iter", d.iter}};
  // A descriptor read for a link has no salt, and the field is then left out rather than written
  // empty.
  if (!d.salt.empty()) out["salt"] = base64(d.salt);
  return out;
}

std::string passwordKey(std::string_view password, const KdfDescriptor& d) {
  // Iterations accepted by readKdf are at most 10000000, so the cast loses nothing.
  return pbkdf2Sha256(password, d.salt, static_cast<uint32_t>(d.iter), kKeyBytes);
}

}  // namespace tb::cloud
