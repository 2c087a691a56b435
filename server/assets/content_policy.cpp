/*
 * Produces the content-security policy for a page and the page that matches it. preparePage ties
 * the two together: it draws one nonce, stamps it on the inline blocks and puts the same value
 * into the policy text. Script hashes come from the caller as finished sources, in the form
 * scriptHashSource makes. The backend and web origins are built in, but loopback ones give way to
 * the origin the page is served from.
 */
#include "server/assets/content_policy.h"

#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <stdexcept>

#include "server/assets/html_inline_blocks.h"

namespace tb::web {
namespace {

constexpr int kNonceBytes = 16;

std::string base64(const unsigned char* bytes, size_t n) {
  // Base64 writes four characters for each started group of three bytes: 16 bytes give 24, 32 give
  // 44. EVP_EncodeBlock also writes a terminating zero, which lands on the string's own.
  std::string out(4 * ((n + 2) / 3), '\0');
  int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), bytes, static_cast<int>(n));
  out.resize(static_cast<size_t>(written));
  return out;
}

// "https://x" also as "wss://x" (and "http" as "ws"): the backend speaks both.
std::string withSocketTwin(const std::string& origin) {
  if (origin.rfind("https://", 0) == 0) return origin + " wss://" + origin.substr(8);
  if (origin.rfind("http://", 0) == 0) return origin + " ws://" + origin.substr(7);
  return origin;
}

bool isLoopbackOrigin(const std::string& origin) {
  // Each prefix ends in the port's colon, so a longer host name that merely begins with
  // "localhost" does not match.
  for (const char* host : {"http://127.0.0.1:", "http://localhost:", "http://[::1]:"})
    if (origin.rfind(host, 0) == 0) return true;
  return false;
}

std::string originFor(const std::string& builtIn, const std::string& servedFrom) {
  return !servedFrom.empty() && isLoopbackOrigin(builtIn) ? servedFrom : builtIn;
}

}  // namespace

std::string scriptHashSource(const std::string& scriptText) {
  unsigned char digest[SHA256_DIGEST_LENGTH];
  // Hashes the exact bytes, so a change of even one space in the script needs a new hash.
  SHA256(reinterpret_cast<const unsigned char*>(scriptText.data()), scriptText.size(), digest);
  return "'sha256-" + base64(digest, sizeof digest) + "'";
}

std::string newNonce() {
  unsigned char bytes[kNonceBytes];
  // Failing is better than going on with a nonce made from unfilled bytes.
  if (RAND_bytes(bytes, kNonceBytes) != 1) throw std::runtime_error("no random bytes for a nonce");
  return base64(bytes, kNonceBytes);
}

std::string buildContentPolicy(const std::vector<std::string>& scriptHashes, const std::string& nonce,
                               bool styleNonce, const std::string& servedFrom) {
  const std::string backend = originFor(TB_BACKEND_ORIGIN, servedFrom), web = originFor(TB_WEB_ORIGIN, servedFrom);
  std::string connect = "'self' " + withSocketTwin(backend);
  // When both origins are replaced by servedFrom they are equal, and the address is listed once.
  if (web != backend) connect += " " + web;
  std::string script = "'self' 'wasm-unsafe-eval'";
  for (const auto& h : scriptHashes) script += " " + h;
  std::string style = "'self' 'unsafe-inline'";
  if (!nonce.empty()) {
    script += " 'nonce-" + nonce + "'";
    if (styleNonce) style += " 'nonce-" + nonce + "'";
  }
  // base-uri, form-action and frame-ancestors do not fall back to default-src, so leaving one out
  // would lift that restriction.
  return "default-src 'self'; base-uri 'self'; connect-src " + connect +
         "; font-src 'self' data:; form-action 'self'; frame-ancestors 'none'; frame-src 'self' blob:"
         "; img-src 'self' data: blob:"
         "; media-src 'self' blob:; object-src 'none'; script-src " +
         script + "; style-src " + style + "; worker-src 'self' blob:";
}

PreparedPage preparePage(const std::string& html, const std::vector<std::string>& scriptHashes,
                         const std::string& servedFrom) {
  std::string nonce = newNonce();
  // The nonce must be the same in both calls, or the browser would refuse the inline blocks it was
  // stamped on.
  return {addNonceToInlineBlocks(html, nonce), buildContentPolicy(scriptHashes, nonce, hasStyleBlock(html), servedFrom)};
}

}  // namespace tb::web
