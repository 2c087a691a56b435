/*
 * Maps a file path to its MIME type through the extension, lower-cased and looked up in a fixed
 * table. The content type and the HTML test share extensionOf, so both see the same extension for
 * a path. A new HTML extension has to be added to kTypes and to isHtmlPath.
 */
#include "server/assets/mime_types.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace tb::web {
namespace {

constexpr std::pair<std::string_view, std::string_view> kTypes[] = {
    {"html", "text/html; charset=utf-8"},
    {"htm", "text/html; charset=utf-8"},
    {"js", "text/javascript; charset=utf-8"},
    {"mjs", "text/javascript; charset=utf-8"},
    {"css", "text/css; charset=utf-8"},
    {"json", "application/json"},
    {"map", "application/json"},
    {"webmanifest", "application/manifest+json"},
    {"wasm", "application/wasm"},
    {"svg", "image/svg+xml"},
    {"png", "image/png"},
    {"jpg", "image/jpeg"},
    {"jpeg", "image/jpeg"},
    {"gif", "image/gif"},
    {"webp", "image/webp"},
    {"avif", "image/avif"},
    {"ico", "image/x-icon"},
    {"woff", "font/woff"},
    {"woff2", "font/woff2"},
    {"ttf", "font/ttf"},
    {"otf", "font/otf"},
    {"txt", "text/plain; charset=utf-8"},
    {"xml", "application/xml"},
    {"csv", "text/csv; charset=utf-8"},
    {"pdf", "application/pdf"},
    {"zip", "application/zip"},
    {"ics", "text/calendar; charset=utf-8"},
    {"xlsx", "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"},
    {"mp3", "audio/mpeg"},
    {"mp4", "video/mp4"},
    {"webm", "video/webm"},
};

// Only a dot after the last slash counts: "/v1.2/readme" gives an empty string, "/a/app.min.JS"
// gives "js". A path ending in a dot also gives an empty string, which matches no entry of kTypes.
std::string extensionOf(std::string_view path) {
  auto slash = path.rfind('/');
  auto dot = path.rfind('.');
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return {};
  std::string ext(path.substr(dot + 1));
  // The unsigned char parameter matters: std::tolower is undefined for negative values other than
  // EOF, which bytes above 127 can be as plain char.
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  return ext;
}

}  // namespace

std::string mimeTypeFor(std::string_view path) {
  auto ext = extensionOf(path);
  for (const auto& [known, type] : kTypes)
    if (known == ext) return std::string(type);
  return "application/octet-stream";
}

bool isHtmlPath(std::string_view path) {
  auto ext = extensionOf(path);
  return ext == "html" || ext == "htm";
}

}  // namespace tb::web
