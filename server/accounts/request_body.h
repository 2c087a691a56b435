// Reads a request's JSON object field by field with its type and size, and
// refuses fields the route does not take, so nothing unread slips through.
#pragma once
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/base/json.h"

namespace tb::accounts {

class RequestBody {
 public:
  // Throws ApiError unless `body` is an object.
  explicit RequestBody(const Json& body);

  std::string text(const char* name, size_t maxChars);
  // Absent or null gives nothing.
  std::optional<std::string> optionalText(const char* name, size_t maxChars);
  int64_t integer(const char* name);
  std::optional<int64_t> optionalInteger(const char* name);
  const Json& object(const char* name);
  std::optional<Json> optionalObject(const char* name);
  std::vector<std::string> texts(const char* name, size_t maxItems, size_t maxChars);
  bool has(const char* name) const;
  // Throws when the body holds a field nobody read.
  void done() const;

 private:
  const Json* field(const char* name);
  const Json& body_;
  std::set<std::string> read_;
};

// Parses a request's bytes; bad JSON or anything but an object is refused.
Json parseRequestJson(const std::string& bytes);

}  // namespace tb::accounts
