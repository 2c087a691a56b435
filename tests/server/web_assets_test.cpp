// What the server and the desktop host share: request paths, lookup order,
// MIME types, inline blocks and the policy.
#include <gtest/gtest.h>

#include <set>

#include "server/assets/asset_lookup.h"
#include "server/assets/content_policy.h"
#include "server/assets/html_inline_blocks.h"
#include "server/assets/mime_types.h"
#include "server/assets/request_path.h"

using namespace tb::web;

// Checks the path, lookup, MIME, nonce and policy functions directly, without a server process.
// Paths are first normalized or refused, and a normalized path then yields an ordered list of
// candidate files. The lookup asks a caller's predicate whether a file exists, so a std::set is
// enough to play the asset store. Refusals and lookups that find nothing both come back as empty
// optionals. The page tests then follow the nonce and the script hashes from the HTML into the
// policy text.
TEST(RequestPath, DecodesOnceAndRefusesClimbing) {
  struct Case {
    const char* raw;
    const char* want;  // nullptr: refused
  } cases[] = {
      {"/", "/"},
      {"/tools/bj?q=1#top", "/tools/bj"},
      {"/%EC%A0%95%EC%82%B0", "/정산"},
      {"/a%2fb", "/a/b"},
      {"/%252e%252e/x", "/%2e%2e/x"},  // decoded once only: a literal name, not a climb
      {"/..", nullptr},
      {"/a/../b", nullptr},
      {"/a/./b", nullptr},
      {"/%2e%2e/x", nullptr},
      {"/%2E./x", nullptr},
      {"/a%2f..%2fb", nullptr},
      {"/a\\..\\b", nullptr},
      {"/a%5cb", nullptr},
      {"/a%00b", nullptr},
      {"/a%zz", nullptr},
      {"/a%2", nullptr},
      {"/a%", nullptr},
      {"relative", nullptr},
      {"", nullptr},
      {"/..foo/...", "/..foo/..."},
  };
  for (const auto& c : cases) {
    auto got = normalizeRequestPath(c.raw);
    if (c.want) {
      // Must be an ASSERT, since the next line dereferences the optional.
      ASSERT_TRUE(got.has_value()) << c.raw;
      EXPECT_EQ(*got, c.want) << c.raw;
    } else {
      EXPECT_FALSE(got.has_value()) << c.raw << " -> " << got.value_or("");
    }
  }
}

TEST(AssetLookup, OrderEndsAtTheApplicationPage) {
  EXPECT_EQ(lookupCandidates("/tools/bj"),
            (std::vector<std::string>{"/tools/bj", "/tools/bj.html", "/tools/bj/index.html", "/index.html"}));
  EXPECT_EQ(lookupCandidates("/about/"), (std::vector<std::string>{"/about/index.html", "/index.html"}));
  // For the root, the folder's index and the final fallback are the same file; the list keeps the
  // repeat.
  EXPECT_EQ(lookupCandidates("/"), (std::vector<std::string>{"/index.html", "/index.html"}));

  // Both /tools.html and /tools/index.html exist here, so only the candidate order decides the
  // answer for /tools.
  std::set<std::string> assets = {"/index.html", "/tools.html", "/tools/index.html", "/tools/bj/index.html"};
  auto has = [&](const std::string& p) { return assets.count(p) > 0; };
  EXPECT_EQ(lookupAsset("/tools", has), "/tools.html");
  EXPECT_EQ(lookupAsset("/tools/bj", has), "/tools/bj/index.html");
  EXPECT_EQ(lookupAsset("/app", has), "/index.html");
  // The fallback must exist as well: with no assets at all the result is empty, not /index.html.
  EXPECT_FALSE(lookupAsset("/app", [](const std::string&) { return false; }).has_value());
}

TEST(MimeTypes, ByExtensionCaseInsensitive) {
  EXPECT_EQ(mimeTypeFor("/assets/core.WASM"), "application/wasm");
  EXPECT_EQ(mimeTypeFor("/sw.js"), "text/javascript; charset=utf-8");
  EXPECT_EQ(mimeTypeFor("/manifest.webmanifest"), "application/manifest+json");
  EXPECT_EQ(mimeTypeFor("/og/main.png"), "image/png");
  EXPECT_EQ(mimeTypeFor("/v1.2/README"), "application/octet-stream");  // a dot in a folder is no extension
  EXPECT_TRUE(isHtmlPath("/about/index.html"));
  EXPECT_FALSE(isHtmlPath("/asset-list.json"));
}

// The nonce goes in straight after the tag name, ahead of other attributes, and the rest of the
// tag keeps its spelling. A script with a src, quoted or not, is left alone, and so is one that
// already has a nonce.
TEST(InlineBlocks, OnlyInlineBlocksGetTheNonce) {
  struct Case {
    const char* html;
    const char* want;
  } cases[] = {
      {"<script>a()</script>", "<script nonce=\"N\">a()</script>"},
      {"<SCRIPT type=module>a()</SCRIPT>", "<SCRIPT nonce=\"N\" type=module>a()</SCRIPT>"},
      {"<script src=\"/a.js\"></script>", "<script src=\"/a.js\"></script>"},
      {"<script type=\"module\" crossorigin src=/a.js></script>", "<script type=\"module\" crossorigin src=/a.js></script>"},
      {"<script nonce=\"old\">a()</script>", "<script nonce=\"old\">a()</script>"},
      {"<style>b{}</style><style media=\"print\">c{}</style>",
       "<style nonce=\"N\">b{}</style><style nonce=\"N\" media=\"print\">c{}</style>"},
      // Markup inside a script or a comment is text, not a block.
      {"<script>s='<style>'</script>", "<script nonce=\"N\">s='<style>'</script>"},
      {"<!-- <script>x</script> --><p>", "<!-- <script>x</script> --><p>"},
      // Look-alike elements and attribute values that mention src.
      {"<scripts></scripts><stylesheet>", "<scripts></scripts><stylesheet>"},
      {"<script data-x=\"src=1 >\">a()</script>", "<script nonce=\"N\" data-x=\"src=1 >\">a()</script>"},
      {"<p style=\"color:red\">", "<p style=\"color:red\">"},
  };
  for (const auto& c : cases) EXPECT_EQ(addNonceToInlineBlocks(c.html, "N"), c.want) << c.html;
}

TEST(InlineBlocks, HashesTheExactScriptText) {
  // Three script elements give two results: the one with src is left out, while the empty one
  // still counts.
  auto scripts = inlineScripts("<script src=/a.js></script><script>\n</script><script></script>");
  ASSERT_EQ(scripts.size(), 2u);
  // A lone newline is kept untrimmed, because a browser hashes the exact text between the tags and
  // any change would make the hash miss.
  EXPECT_EQ(scripts[0], "\n");
  EXPECT_EQ(scriptHashSource(scripts[1]), "'sha256-47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU='");
}

TEST(ContentPolicy, NonceInStyleOnlyWhenAStyleBlockCarriesIt) {
  auto withStyle = preparePage("<style>b{}</style>", {"'sha256-AAA='"});
  auto without = preparePage("<p>", {});
  EXPECT_NE(withStyle.policy.find("'sha256-AAA='"), std::string::npos);
  // Cuts out the style-src directive up to its semicolon, so that a nonce in script-src cannot
  // satisfy the check. If the directive comes last, find gives npos and substr takes the rest; if
  // it is absent, substr throws and the test fails.
  auto styleSrc = [](const std::string& policy) {
    auto at = policy.find("style-src");
    return policy.substr(at, policy.find(';', at) - at);
  };
  EXPECT_NE(styleSrc(withStyle.policy).find("'nonce-"), std::string::npos);
  // Browsers ignore 'unsafe-inline' once the same directive holds a nonce or a hash, so a needless
  // nonce here would stop inline style attributes from working.
  EXPECT_EQ(styleSrc(without.policy), "style-src 'self' 'unsafe-inline'");
  EXPECT_NE(without.policy.find("script-src 'self' 'wasm-unsafe-eval' 'nonce-"), std::string::npos);
  EXPECT_NE(newNonce(), newNonce());
}
