// The custom scheme's answers from an embedded table: lookup order, types,
// policy with the build-time hashes and a per-response nonce, refusals.
#include <brotli/encode.h>
#include <gtest/gtest.h>

#include <deque>
#include <regex>

#include "host/asset_response.h"
#include "host/embedded_assets.h"
#include "server/assets/content_policy.h"

using namespace tb::host;

namespace {

using Files = std::vector<std::pair<std::string, std::string>>;

// A table built the way the generator builds it, from (path, content) pairs.
class FakeTable {
 public:
  // Works in two passes: the first packs each file and records its sizes, the second points the
  // rows at the stored strings.
  explicit FakeTable(Files files) {
    // Callers may list files in any order. Pairs compare by path first, and '.' sorts below '/',
    // so /tools.html lands before /tools/index.html.
    std::sort(files.begin(), files.end());
    for (auto& [path, content] : files) {
      paths_.push_back(path);
      // size goes into the encoder as the buffer's capacity and comes back as the number of bytes
      // written.
      size_t size = BrotliEncoderMaxCompressedSize(content.size()) + 16;
      std::string packed(size, '\0');
      BrotliEncoderCompress(5, 22, BROTLI_MODE_GENERIC, content.size(), reinterpret_cast<const uint8_t*>(content.data()),
                            &size, reinterpret_cast<uint8_t*>(packed.data()));
      // Without this cut the unused zero bytes would count as compressed data, since the row below
      // takes packed.size().
      packed.resize(size);
      blobs_.push_back(packed);
      // Both pointers stay null until the second loop; the hash list stays empty unless a test
      // sets it through asset().
      assets_.push_back({nullptr, nullptr, packed.size(), content.size(), nullptr, 0});
    }
    for (size_t i = 0; i < assets_.size(); ++i) {
      assets_[i].path = paths_[i].c_str();
      assets_[i].compressed = reinterpret_cast<const unsigned char*>(blobs_[i].data());
    }
    // Must follow the last push_back, because growing assets_ moves the rows and would leave this
    // pointer dangling.
    table_ = {assets_.data(), assets_.size(), hostScripts_, 1};
  }
  // The table and its rows point into this object's own members, so a copy would still refer to
  // the source object.
  FakeTable(const FakeTable&) = delete;
  // Lets a test alter a row after the build. Casting const away is valid because assets_ itself is
  // not const. The path must be one findAsset finds, as the result is dereferenced.
  EmbeddedAsset& asset(const std::string& path) { return *const_cast<EmbeddedAsset*>(findAsset(table_, path)); }
  const AssetTable& table() const { return table_; }

 private:
  // These own the characters that the rows point at, so they must not change once the constructor
  // is done.
  std::deque<std::string> paths_, blobs_;
  std::vector<EmbeddedAsset> assets_;
  HostScript hostScripts_[1] = {{"link.js", "x()", "'sha256-HOST='"}};
  AssetTable table_{};
};

// One table shared by the tests and built on the first call. The hash assignments run again on
// each call with the same values.
FakeTable& site() {
  static FakeTable t(Files{
      {"/index.html", "<html><style>a{}</style><script>boot()</script><body>app</body></html>"},
      {"/privacy.html", "privacy"},
      {"/tools.html", "tools.html"},
      {"/tools/index.html", "tools/index"},
      {"/tools/bj/index.html", "bj"},
      {"/assets/app-1.js", "export {}"},
      {"/assets/core-2.wasm", std::string("\0asm", 4)},
      {"/manifest.webmanifest", "{}"},
      {"/empty.txt", ""},
  });
  // Static because the row keeps only a pointer to this array; the count set below must match its
  // length. Only /index.html gets hashes of its own.
  static const char* pageHashes[] = {"'sha256-PAGE='"};
  t.asset("/index.html").scriptHashes = pageHashes;
  t.asset("/index.html").scriptHashCount = 1;
  return t;
}

}  // namespace

// /tools could mean tools.html or tools/index.html, and the .html file wins. A path with no file,
// such as /app, gets index.html with status 200, and a query plays no part in the lookup.
TEST(AssetResponse, LookupOrderFallsBackToTheApplicationPage) {
  struct Case {
    const char* path;
    const char* bodyStart;
  } cases[] = {
      {"/tools/bj", "bj"},         {"/tools/bj/", "bj"},    {"/tools", "tools.html"},
      {"/privacy", "privacy"},     {"/app", "<html>"},      {"/", "<html>"},
      {"/tools/bj?x=1", "bj"},     {"/%ED%95%9C", "<html>"}, {"/empty.txt", ""},
  };
  for (const auto& c : cases) {
    auto r = respondWithAsset(site().table(), c.path);
    EXPECT_EQ(r.status, 200) << c.path;
    // rfind from position 0 can match only at the start, so this is a prefix test. It leaves room
    // for the nonce attributes that vary further into a page.
    EXPECT_EQ(r.body.rfind(c.bodyStart, 0), 0u) << c.path << " -> " << r.body;
  }
}

TEST(AssetResponse, TypesAndHeaders) {
  auto wasm = respondWithAsset(site().table(), "/assets/core-2.wasm");
  EXPECT_EQ(wasm.header("Content-Type"), "application/wasm");
  // The explicit length matters: a plain literal would end at its leading NUL and compare as
  // empty.
  EXPECT_EQ(wasm.body, std::string("\0asm", 4));
  EXPECT_EQ(wasm.header("X-Content-Type-Options"), "nosniff");
  // The policy belongs to HTML pages, so other assets go out without one.
  EXPECT_TRUE(wasm.header("Content-Security-Policy").empty());
  EXPECT_EQ(respondWithAsset(site().table(), "/assets/app-1.js").header("Content-Type"), "text/javascript; charset=utf-8");
  EXPECT_EQ(respondWithAsset(site().table(), "/manifest.webmanifest").header("Content-Type"), "application/manifest+json");
}

// Asks for the same page twice, so that a nonce reused between responses would show.
TEST(AssetResponse, PagesCarryHostAndPageHashesAndAFreshNonce) {
  auto first = respondWithAsset(site().table(), "/app");
  auto second = respondWithAsset(site().table(), "/app");
  std::string policy = first.header("Content-Security-Policy");
  EXPECT_NE(policy.find("script-src 'self' 'wasm-unsafe-eval' 'sha256-HOST=' 'sha256-PAGE=' 'nonce-"), std::string::npos) << policy;
  std::smatch m;
  // ASSERT, as the lines below read m[1]. The match holds iterators into policy, so policy must
  // stay alive and unchanged.
  ASSERT_TRUE(std::regex_search(policy, m, std::regex("'nonce-([^']+)'")));
  // The tag must carry the very nonce named in the header, otherwise the browser would block the
  // inline script.
  EXPECT_NE(first.body.find("<script nonce=\"" + m[1].str() + "\">boot()"), std::string::npos);
  EXPECT_NE(first.body.find("<style nonce=\"" + m[1].str() + "\">"), std::string::npos);
  EXPECT_EQ(second.header("Content-Security-Policy").find(m[1].str()), std::string::npos);
  // Pages without inline script of their own still get the host scripts' hashes.
  EXPECT_NE(respondWithAsset(site().table(), "/privacy").header("Content-Security-Policy").find("'sha256-HOST='"),
            std::string::npos);
}

TEST(AssetResponse, RefusesClimbingAndCorruptBytes) {
  // Plain and percent-encoded climbing, a backslash and an unfinished escape get 400 instead of
  // falling back to the application page.
  for (const char* path : {"/../etc/passwd", "/%2e%2e/x", "/a\\b", "/%"}) EXPECT_EQ(respondWithAsset(site().table(), path).status, 400) << path;

  FakeTable broken(Files{{"/index.html", "<p>"}});
  broken.asset("/index.html").size = 99;  // stored bytes no longer match the recorded size
  EXPECT_EQ(respondWithAsset(broken.table(), "/").status, 404);
  // With no /index.html in the table the fallback has nothing to serve, so an unknown path ends in
  // 404.
  FakeTable none(Files{{"/about.html", "about"}});
  EXPECT_EQ(respondWithAsset(none.table(), "/app").status, 404);
}
