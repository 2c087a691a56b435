/*
 * Swaps file paths for random one-time tokens and back. Granting stores a path under a fresh
 * token, and taking erases the entry, so a second take finds nothing. Reads and writes are kept in
 * separate maps: a token given for reading does not yield a path for writing.
 */
#include "host/file_grants.h"

#include <openssl/rand.h>

#include <stdexcept>

namespace tb::host {
namespace {

constexpr int kTokenBytes = 16;

std::optional<std::string> take(std::map<std::string, std::string>& grants, const std::string& token) {
  auto it = grants.find(token);
  if (it == grants.end()) return std::nullopt;
  std::string path = it->second;
  grants.erase(it);
  return path;
}

}  // namespace

std::string newGrantToken() {
  unsigned char bytes[kTokenBytes];
  // Without random bytes no token is made at all, as a guessable one would open the file.
  if (RAND_bytes(bytes, kTokenBytes) != 1) throw std::runtime_error("no random bytes for a token");
  static const char* kHex = "0123456789abcdef";
  std::string out;
  for (unsigned char b : bytes) {
    // High half first: byte 0xa7 becomes "a7", so 16 bytes give 32 characters.
    out += kHex[b >> 4];
    out += kHex[b & 15];
  }
  return out;
}

std::string FileGrants::grantRead(const std::string& path) {
  auto token = newGrantToken();
  reads_[token] = path;
  return token;
}

std::string FileGrants::grantWrite(const std::string& path) {
  auto token = newGrantToken();
  writes_[token] = path;
  return token;
}

std::optional<std::string> FileGrants::takeRead(const std::string& token) { return take(reads_, token); }
std::optional<std::string> FileGrants::takeWrite(const std::string& token) { return take(writes_, token); }

}  // namespace tb::host
