// Random identifiers and tokens, and the one-way forms in which codes and
// tokens are stored: nothing secret is kept in the clear.
#pragma once
#include <string>
#include <string_view>

namespace tb::accounts {

std::string randomBytes(size_t n);
// 32 random bytes as base64url: access and refresh tokens.
std::string randomToken();
// A random version-4 UUID in lower case.
std::string randomUuid();
// Six random decimal digits, uniformly drawn.
std::string randomDigits(int count);

// HMAC-SHA-256 under the server's secret, as lower-case hex: a stolen
// database alone cannot test guesses of a six-digit code against it.
std::string keyedHash(std::string_view secret, std::string_view text);
// Compares in time that depends only on the lengths.
bool constantTimeEquals(std::string_view a, std::string_view b);

}  // namespace tb::accounts
