/*
 * Draws random values from OpenSSL and makes and compares keyed hashes. The token, UUID and digit
 * makers all build on randomBytes(), which throws rather than return weak bytes, so callers need
 * no check of their own.
 */
#include "server/accounts/secrets.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <stdexcept>

#include "core/cloud/encoding.h"

namespace tb::accounts {

std::string randomBytes(size_t n) {
  std::string out(n, '\0');
  if (RAND_bytes(reinterpret_cast<unsigned char*>(out.data()), static_cast<int>(n)) != 1)
    throw std::runtime_error("no secure random bytes");
  return out;
}

std::string randomToken() { return cloud::base64url(randomBytes(32)); }

std::string randomUuid() {
  std::string b = randomBytes(16);
  // The high half of byte 6 becomes 4, the UUID version: 0xab turns into 0x4b.
  b[6] = static_cast<char>((b[6] & 0x0f) | 0x40);
  // The top two bits become 10, the variant, so this hex digit is 8, 9, a or b.
  b[8] = static_cast<char>((b[8] & 0x3f) | 0x80);
  const std::string h = cloud::hex(b);
  return h.substr(0, 8) + "-" + h.substr(8, 4) + "-" + h.substr(12, 4) + "-" + h.substr(16, 4) + "-" + h.substr(20);
}

std::string randomDigits(int count) {
  std::string out;
  while (static_cast<int>(out.size()) < count) {
    // Rejecting bytes of 250 and above keeps every digit equally likely.
    const auto b = static_cast<unsigned char>(randomBytes(1)[0]);
    // A byte of 137 gives the digit 7; a rejected byte adds nothing and the loop draws again.
    if (b < 250) out += static_cast<char>('0' + b % 10);
  }
  return out;
}

std::string keyedHash(std::string_view secret, std::string_view text) {
  unsigned char mac[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  HMAC(EVP_sha256(), secret.data(), static_cast<int>(secret.size()),
       reinterpret_cast<const unsigned char*>(text.data()), text.size(), mac, &length);
  return cloud::hex(std::string_view(reinterpret_cast<const char*>(mac), length));
}

bool constantTimeEquals(std::string_view a, std::string_view b) {
  // CRYPTO_memcmp reads a.size() bytes from both sides, so the lengths must match first.
  if (a.size() != b.size()) return false;
  return CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace tb::accounts
