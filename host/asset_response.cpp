/*
 * Turns a request path into a complete HostResponse: normalize it, look it up in the table,
 * decompress it, and for HTML add a policy built from script hashes. Failures become plain-text
 * answers, 400 for a path that cannot be normalized and 404 for a file that is missing or does not
 * decompress.
 */
#include "host/asset_response.h"

#include "host/embedded_assets.h"
#include "server/assets/asset_lookup.h"
#include "server/assets/content_policy.h"
#include "server/assets/mime_types.h"
#include "server/assets/request_path.h"

namespace tb::host {

// Matches the name with exact letter case and gives the first hit, or an empty string when there
// is none.
std::string HostResponse::header(std::string_view name) const {
  for (const auto& [key, value] : headers)
    if (key == name) return value;
  return {};
}

HostResponse textResponse(int status, const std::string& text) {
  HostResponse r;
  r.status = status;
  r.headers = {{"Content-Type", "text/plain; charset=utf-8"}, {"X-Content-Type-Options", "nosniff"}};
  r.body = text;
  return r;
}

HostResponse respondWithAsset(const AssetTable& table, std::string_view rawPath, const std::string& webOrigin) {
  auto path = web::normalizeRequestPath(rawPath);
  if (!path) return textResponse(400, "잘못된 주소예요.");
  auto found = web::lookupAsset(*path, [&](const std::string& p) { return findAsset(table, p) != nullptr; });
  const EmbeddedAsset* asset = found ? findAsset(table, *found) : nullptr;
  auto bytes = asset ? inflateAsset(*asset) : std::nullopt;
  // Past this line found and asset are both set, which the code below relies on.
  if (!bytes) return textResponse(404, "화면 파일을 찾지 못했어요.");

  HostResponse r;
  r.headers = {{"Content-Type", web::mimeTypeFor(*found)}, {"X-Content-Type-Options", "nosniff"}};
  if (!web::isHtmlPath(*found)) {
    r.body = std::move(*bytes);
    return r;
  }
  std::vector<std::string> hashes;
  for (size_t i = 0; i < table.hostScriptCount; ++i) hashes.emplace_back(table.hostScripts[i].hash);
  for (size_t i = 0; i < asset->scriptHashCount; ++i) hashes.emplace_back(asset->scriptHashes[i]);
  auto page = web::preparePage(*bytes, hashes, webOrigin);
  r.headers.emplace_back("Content-Security-Policy", page.policy);
  r.headers.emplace_back("Cache-Control", "no-cache");
  r.body = std::move(page.html);
  return r;
}

}  // namespace tb::host
