/*
 * Cuts the query and fragment off a request path, decodes it exactly once and then checks the
 * decoded text. Checking after decoding lets "%2e%2e" or an encoded slash be judged as the
 * characters they stand for.
 */
#include "server/assets/request_path.h"

namespace tb::web {
namespace {

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::optional<std::string> percentDecode(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '%') {
      out += s[i];
      continue;
    }
    // Two digits must follow the percent sign: "%2" has size 2, so 0 + 2 >= 2 refuses it, while
    // "%20" passes.
    if (i + 2 >= s.size()) return std::nullopt;
    int hi = hexValue(s[i + 1]), lo = hexValue(s[i + 2]);
    if (hi < 0 || lo < 0) return std::nullopt;
    out += static_cast<char>(hi * 16 + lo);
    i += 2;
  }
  return out;
}

}  // namespace

std::optional<std::string> normalizeRequestPath(std::string_view rawPath) {
  // Cut before decoding, so an encoded "%3F" stays part of the file name.
  auto cut = rawPath.find_first_of("?#");
  if (cut != std::string_view::npos) rawPath = rawPath.substr(0, cut);
  if (rawPath.empty() || rawPath.front() != '/') return std::nullopt;
  auto decoded = percentDecode(rawPath);
  if (!decoded) return std::nullopt;
  const std::string& path = *decoded;
  if (path.find('\0') != std::string::npos || path.find('\\') != std::string::npos) return std::nullopt;
  // Each segment between slashes; "." and ".." never name an asset.
  size_t start = 1;
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    std::string_view segment(path.data() + start, end - start);
    if (segment == "." || segment == "..") return std::nullopt;
    start = end + 1;
  }
  return decoded;
}

}  // namespace tb::web
