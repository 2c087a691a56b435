/*
 * Turns request bytes into a JSON object and hands out its fields one by one, checked for type and
 * size. The typed getters go through field(), which notes the name in read_; done() then holds the
 * body's keys against that set, so it belongs after the last getter. Refusals leave as ApiError
 * with status 400 and a SQLSTATE code. The reader keeps only a reference to the body, so the Json
 * must outlive it.
 */
#include "server/accounts/request_body.h"

#include "server/accounts/api_error.h"

namespace tb::accounts {

Json parseRequestJson(const std::string& bytes) {
  // An empty body counts as {}, so a route without required fields can be called with none. With
  // exceptions off, bad input comes back as a discarded value, tested next.
  Json j = Json::parse(bytes.empty() ? std::string("{}") : bytes, nullptr, false);
  if (j.is_discarded()) throw ApiError(400, "22P02", "request body is not valid JSON");
  if (!j.is_object()) throw ApiError(400, "22P02", "request body must be a JSON object");
  return j;
}

RequestBody::RequestBody(const Json& body) : body_(body) {
  if (!body_.is_object()) throw ApiError(400, "22P02", "request body must be a JSON object");
}

const Json* RequestBody::field(const char* name) {
  // Noted even when the field is absent or null, so an explicit null for an optional field still
  // passes done().
  read_.insert(name);
  auto it = body_.find(name);
  if (it == body_.end() || it->is_null()) return nullptr;
  return &*it;
}

// Does not mark the name as read: a field only tested here still makes done() refuse the body.
bool RequestBody::has(const char* name) const {
  auto it = body_.find(name);
  return it != body_.end() && !it->is_null();
}

std::optional<std::string> RequestBody::optionalText(const char* name, size_t maxChars) {
  const Json* f = field(name);
  if (!f) return std::nullopt;
  if (!f->is_string()) throw ApiError(400, "22P02", std::string(name) + " must be text");
  const auto& s = f->get_ref<const std::string&>();
  // size() counts UTF-8 bytes: a Hangul syllable takes three of maxChars.
  if (s.size() > maxChars) throw ApiError(400, "22001", std::string(name) + " is too long");
  return s;
}

std::string RequestBody::text(const char* name, size_t maxChars) {
  auto v = optionalText(name, maxChars);
  if (!v) throw ApiError(400, "23502", std::string(name) + " is required");
  return *v;
}

std::optional<int64_t> RequestBody::optionalInteger(const char* name) {
  const Json* f = field(name);
  if (!f) return std::nullopt;
  if (!f->is_number_integer()) throw ApiError(400, "22P02", std::string(name) + " must be a whole number");
  return f->get<int64_t>();
}

int64_t RequestBody::integer(const char* name) {
  auto v = optionalInteger(name);
  if (!v) throw ApiError(400, "23502", std::string(name) + " is required");
  return *v;
}

std::optional<Json> RequestBody::optionalObject(const char* name) {
  const Json* f = field(name);
  if (!f) return std::nullopt;
  if (!f->is_object()) throw ApiError(400, "22P02", std::string(name) + " must be an object");
  return *f;
}

// The reference points into the caller's body; optionalObject() returns a copy instead.
const Json& RequestBody::object(const char* name) {
  const Json* f = field(name);
  if (!f) throw ApiError(400, "23502", std::string(name) + " is required");
  if (!f->is_object()) throw ApiError(400, "22P02", std::string(name) + " must be an object");
  return *f;
}

std::vector<std::string> RequestBody::texts(const char* name, size_t maxItems, size_t maxChars) {
  const Json* f = field(name);
  if (!f) throw ApiError(400, "23502", std::string(name) + " is required");
  if (!f->is_array()) throw ApiError(400, "22P02", std::string(name) + " must be a list");
  if (f->size() > maxItems) throw ApiError(400, "22001", std::string(name) + " has too many items");
  std::vector<std::string> out;
  for (const auto& item : *f) {
    // The type test comes first because get_ref throws on anything but a string.
    if (!item.is_string() || item.get_ref<const std::string&>().size() > maxChars)
      throw ApiError(400, "22P02", std::string(name) + " must hold short texts");
    out.push_back(item.get<std::string>());
  }
  return out;
}

void RequestBody::done() const {
  for (auto it = body_.begin(); it != body_.end(); ++it)
    if (!read_.count(it.key())) throw ApiError(400, "42703", "unknown field " + it.key());
}

}  // namespace tb::accounts
