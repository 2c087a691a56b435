// A refused request: the HTTP status and the `{message, code}` body the
// client reads. Codes follow PostgreSQL where one fits ("23505", "42501").
#pragma once
#include <stdexcept>
#include <string>

namespace tb::accounts {

struct ApiError : std::runtime_error {
  int status;
  std::string code;
  ApiError(int s, std::string c, const std::string& message)
      : std::runtime_error(message), status(s), code(std::move(c)) {}
};

inline ApiError badRequest(const std::string& message) { return {400, "22023", message}; }
inline ApiError notAllowed(const std::string& message) { return {403, "42501", message}; }
inline ApiError unauthorized(const std::string& message) { return {401, "401", message}; }

}  // namespace tb::accounts
