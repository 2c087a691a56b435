// Small commands over the Unicode seam, so the native and WebAssembly builds
// can be checked against each other on normalisation and Korean ordering.
#include "core/api/api.h"
#include "core/text/unicode.h"

namespace tb::api {

// Appends three commands to the caller's list, keeping what is already there. Each handler reads
// its arguments from the JSON object, ignores the byte span and keeps no state between calls.
void addTextCommands(std::vector<Command>& out) {
  out.push_back({"text.normalize", [](const Json& a, std::span<const uint8_t>) -> Result<Reply> {
                   const auto value = a.value("value", std::string());
                   const auto form = a.value("form", std::string("NFKC"));
                   if (form == "NFKC") return Reply{Json(text::nfkc(value)), {}};
                   if (form == "NFC") return Reply{Json(text::nfc(value)), {}};
                   // The comparison is exact, so "nfc" in lower case ends up here just as "NFD"
                   // does.
                   return fail("지원하지 않는 정규화 형식이에요: " + form);
                 }});
  out.push_back({"text.sort", [](const Json& a, std::span<const uint8_t>) -> Result<Reply> {
                   std::vector<std::string> values;
                   // Entries that aren't strings are dropped, so the reply can be shorter than the
                   // request.
                   for (const auto& v : a.value("values", Json::array()))
                     if (v.is_string()) values.push_back(v.get<std::string>());
                   // Starts as an array so that empty input yields [] and not null.
                   Json sorted = Json::array();
                   // The order holds indices into the filtered values, not into the request's
                   // array.
                   for (size_t i : text::koSortOrder(values)) sorted.push_back(values[i]);
                   return Reply{std::move(sorted), {}};
                 }});
  out.push_back({"text.lower", [](const Json& a, std::span<const uint8_t>) -> Result<Reply> {
                   return Reply{Json(text::jsLower(a.value("value", std::string()))), {}};
                 }});
}

}  // namespace tb::api
