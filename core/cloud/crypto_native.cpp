// The crypto seam on native builds, over OpenSSL's EVP interface.
#include <openssl/evp.h>

#include <memory>
#include <stdexcept>

#include "core/cloud/crypto.h"

namespace tb::cloud {
namespace {

using Context = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

const unsigned char* bytes(std::string_view s) { return reinterpret_cast<const unsigned char*>(s.data()); }
unsigned char* bytes(std::string& s) { return reinterpret_cast<unsigned char*>(s.data()); }

// Sets up a context in three steps: the cipher, then the IV length, then key and IV, since the
// length must be known before the IV is read. A wrong size throws instead of giving an empty
// result, so callers holding outside data check sizes first. The unique_ptr frees the context on
// each throw.
Context gcm(std::string_view key, std::string_view iv, bool encrypt) {
  if (key.size() != kKeyBytes || iv.size() != kIvBytes) throw std::invalid_argument("AES-GCM needs a 32-byte key and a 12-byte IV");
  Context ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
  const auto init = encrypt ? EVP_EncryptInit_ex : EVP_DecryptInit_ex;
  if (!ctx || init(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(iv.size()), nullptr) != 1 ||
      init(ctx.get(), nullptr, nullptr, bytes(key), bytes(iv)) != 1)
    throw std::runtime_error("AES-GCM unavailable");
  return ctx;
}

}  // namespace

std::string sha256(std::string_view data) {
  // A SHA-256 digest is 32 raw bytes; hex is applied by the callers that need text.
  std::string out(32, '\0');
  unsigned int length = 0;
  if (EVP_Digest(data.data(), data.size(), bytes(out), &length, EVP_sha256(), nullptr) != 1)
    throw std::runtime_error("SHA-256 unavailable");
  return out;
}

std::string pbkdf2Sha256(std::string_view password, std::string_view salt, uint32_t iterations, size_t length) {
  std::string out(length, '\0');
  if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), bytes(salt), static_cast<int>(salt.size()),
                        static_cast<int>(iterations), EVP_sha256(), static_cast<int>(length), bytes(out)) != 1)
    throw std::runtime_error("PBKDF2 unavailable");
  return out;
}

std::string aesGcmEncrypt(std::string_view key, std::string_view iv, std::string_view plain) {
  Context ctx = gcm(key, iv, true);
  // GCM ciphertext is as long as the plain text, so the tag starts at plain.size().
  std::string out(plain.size() + kTagBytes, '\0');
  int n = 0, tail = 0;
  // The tag exists only after the final call, so it is fetched last and written behind the
  // ciphertext.
  if (EVP_EncryptUpdate(ctx.get(), bytes(out), &n, bytes(plain), static_cast<int>(plain.size())) != 1 ||
      EVP_EncryptFinal_ex(ctx.get(), bytes(out) + n, &tail) != 1 ||
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTagBytes, bytes(out) + plain.size()) != 1)
    throw std::runtime_error("AES-GCM failed");
  return out;
}

std::optional<std::string> aesGcmDecrypt(std::string_view key, std::string_view iv, std::string_view sealed) {
  // Without this check the subtraction below would wrap around for input shorter than a tag.
  if (sealed.size() < kTagBytes) return std::nullopt;
  Context ctx = gcm(key, iv, false);
  const size_t length = sealed.size() - kTagBytes;
  std::string out(length, '\0');
  int n = 0, tail = 0;
  // A copy, because the control call takes a pointer to writable bytes.
  std::string tag(sealed.substr(length));
  // The update already writes plain text, but only the final call compares the tag, so out is
  // returned only once that has succeeded. The tag must be set before it.
  if (EVP_DecryptUpdate(ctx.get(), bytes(out), &n, bytes(sealed), static_cast<int>(length)) != 1 ||
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTagBytes, bytes(tag)) != 1 ||
      EVP_DecryptFinal_ex(ctx.get(), bytes(out) + n, &tail) != 1)
    return std::nullopt;
  return out;
}

}  // namespace tb::cloud
