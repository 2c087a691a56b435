/*
 * Serves files from a root folder through one catch-all GET route. Each request path is
 * normalized, resolved to an asset by the shared lookup, and read whole into memory. HTML pages
 * then get a policy built from their own inline scripts, while other files go out unchanged.
 */
#include "server/static_site.h"

#include <httplib.h>

#include <fstream>
#include <iterator>
#include <system_error>

#include "server/assets/asset_lookup.h"
#include "server/assets/content_policy.h"
#include "server/assets/html_inline_blocks.h"
#include "server/assets/mime_types.h"
#include "server/assets/request_path.h"

namespace tb::server {
namespace fs = std::filesystem;
namespace {

constexpr const char* kHashedAssetsPrefix = "/assets/";
constexpr const char* kImmutableCache = "public, max-age=31536000, immutable";

bool readFile(const fs::path& file, std::string& out) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

// A regular file under the root, also after following links.
bool isServableFile(const fs::path& canonicalRoot, const fs::path& file) {
  std::error_code ec;
  if (!fs::is_regular_file(file, ec)) return false;
  auto real = fs::canonical(file, ec);
  if (ec) return false;
  // With root "/srv/web", "/srv/web/a.js" becomes "a.js" and passes; a link leading to
  // "/srv/other/a.js" becomes "../other/a.js" and is refused.
  auto rel = real.lexically_relative(canonicalRoot);
  return !rel.empty() && *rel.begin() != "..";
}

}  // namespace

void installStaticSite(httplib::Server& http, const fs::path& root, const std::string& origin) {
  // Throws if the root does not exist. Resolving links here lets isServableFile compare two
  // canonical paths.
  fs::path canonicalRoot = fs::canonical(root);
  http.Get(".*", [canonicalRoot, origin](const httplib::Request& req, httplib::Response& res) {
    // The target is still percent-encoded, whereas the library has already decoded path; decoding
    // that again would alter names containing a percent sign.
    auto path = web::normalizeRequestPath(req.target.empty() ? req.path : req.target);
    if (!path) {
      res.status = 400;
      res.set_content("잘못된 주소예요.", "text/plain; charset=utf-8");
      return;
    }
    // The leading slash must go: joining an absolute path would discard canonicalRoot.
    auto fileOf = [&](const std::string& p) { return canonicalRoot / p.substr(1); };
    auto found = web::lookupAsset(*path, [&](const std::string& p) { return isServableFile(canonicalRoot, fileOf(p)); });
    std::string body;
    if (!found || !readFile(fileOf(*found), body)) {
      res.status = 404;
      res.set_content("화면 파일을 찾지 못했어요.", "text/plain; charset=utf-8");
      return;
    }
    auto type = web::mimeTypeFor(*found);
    if (web::isHtmlPath(*found)) {
      std::vector<std::string> hashes;
      for (const auto& script : web::inlineScripts(body)) hashes.push_back(web::scriptHashSource(script));
      auto page = web::preparePage(body, hashes, origin);
      res.set_header("Content-Security-Policy", page.policy);
      res.set_header("Cache-Control", "no-cache");
      res.set_content(page.html, type.c_str());
      return;
    }
    // rfind from position 0 is a prefix test. HTML has returned above, so pages keep no-cache even
    // under this folder.
    if (found->rfind(kHashedAssetsPrefix, 0) == 0) res.set_header("Cache-Control", kImmutableCache);
    res.set_content(body, type.c_str());
  });
}

}  // namespace tb::server
