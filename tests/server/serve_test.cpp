// `tallybird serve` as a process: lookup order, headers, refusals, CORS.
#include <gtest/gtest.h>

#include <regex>

#include "serve_process_support.h"

using tb::testing::ServeProcess;

namespace {

// Runs the server as a separate process and checks its HTTP replies for a fixture site. Tests that
// go through site() share one process, started by the first of them and kept for the rest of the
// run, so they send only independent requests and can run in any order. The last test starts a
// process of its own, because it needs a root that does not exist. Page lookups are judged by a
// data-page marker in the returned HTML, not by comparing whole files.
const std::string kSite = TB_FIXTURES "/server/site";

ServeProcess& site() {
  static ServeProcess server({"--root", kSite});
  return server;
}

// Gives an empty string when the body has no marker, so a reply of the wrong kind fails the
// comparison with the expected page name instead of throwing.
std::string pageOf(const std::string& body) {
  std::smatch m;
  return std::regex_search(body, m, std::regex("data-page=\"([^\"]+)\"")) ? m[1].str() : "";
}

}  // namespace

TEST(Serve, PrintsWhereItListens) {
  // Stops here when no port was read, because the expected line below is built from that port.
  ASSERT_GT(site().port(), 0) << site().readyLine();
  EXPECT_EQ(site().readyLine(), "Tallybird: http://127.0.0.1:" + std::to_string(site().port()));
}

TEST(Serve, LooksUpAsIsThenHtmlThenIndexThenTheApplicationPage) {
  struct Case {
    const char* target;
    const char* page;
  } cases[] = {
      {"/", "app"},
      {"/index.html", "app"},
      {"/privacy", "privacy"},              // + ".html"
      {"/privacy.html", "privacy"},         // as is
      {"/tools/bj", "bj"},                  // + "/index.html"
      {"/tools/bj/", "bj"},
      {"/about/", "about"},
      {"/tools", "tools.html"},             // ".html" wins over "/index.html"
      {"/app", "app"},                      // client-side routes load the application page
      {"/tools/unknown-thing/x", "app"},
      {"/tools/bj?q=%EC%A0%95%EC%82%B0", "bj"},
      {"/%EC%97%86%EB%8A%94", "app"},
  };
  for (const auto& c : cases) {
    auto reply = site().request("GET", c.target);
    // Unknown names are answered with 200 too, not 404: /tools/unknown-thing/x succeeds like a
    // real page, so only the marker tells which file was sent.
    EXPECT_EQ(reply.status, 200) << c.target;
    EXPECT_EQ(pageOf(reply.body), c.page) << c.target;
  }
}

TEST(Serve, MimeTypesByExtensionWithNosniff) {
  struct Case {
    const char* target;
    const char* type;
  } cases[] = {
      {"/assets/app-1a2b.js", "text/javascript; charset=utf-8"},
      {"/assets/util.mjs", "text/javascript; charset=utf-8"},
      {"/assets/core-9f.wasm", "application/wasm"},
      {"/manifest.webmanifest", "application/manifest+json"},
      {"/privacy", "text/html; charset=utf-8"},
  };
  for (const auto& c : cases) {
    auto reply = site().request("GET", c.target);
    EXPECT_EQ(reply.status, 200) << c.target;
    EXPECT_EQ(reply.header("content-type"), c.type) << c.target;
    EXPECT_EQ(reply.header("x-content-type-options"), "nosniff") << c.target;
  }
  // The explicit length 8 is needed because the data starts with a zero byte; built from the bare
  // literal, the expected string would be empty.
  EXPECT_EQ(site().request("GET", "/assets/core-9f.wasm").body, std::string("\0asm\1\0\0\0", 8));
}

TEST(Serve, HtmlCarriesThePolicyWithHashesAndAFreshNonce) {
  auto first = site().request("GET", "/app");
  auto second = site().request("GET", "/app");
  std::string policy = first.header("content-security-policy");
  ASSERT_FALSE(policy.empty());
  EXPECT_NE(policy.find("default-src 'self'"), std::string::npos);
  EXPECT_NE(policy.find("object-src 'none'"), std::string::npos);
  // Matches the sources in this exact order, with a hash directly after 'wasm-unsafe-eval'; the
  // hash value itself is left open.
  EXPECT_NE(policy.find("script-src 'self' 'wasm-unsafe-eval' 'sha256-"), std::string::npos);

  std::smatch m;
  ASSERT_TRUE(std::regex_search(policy, m, std::regex("'nonce-([A-Za-z0-9+/=]+)'")));
  std::string nonce = m[1];
  // Both the inline script and the style block carry the response's nonce; the module script does not need it.
  EXPECT_NE(first.body.find("<script nonce=\"" + nonce + "\">window.__boot"), std::string::npos);
  EXPECT_NE(first.body.find("<style nonce=\"" + nonce + "\">"), std::string::npos);
  EXPECT_NE(first.body.find("<script type=\"module\" src="), std::string::npos);
  // The nonce of the first reply is searched for in the policy of the second, so a value fixed at
  // startup would fail here.
  EXPECT_EQ(second.header("content-security-policy").find(nonce), std::string::npos) << "nonce reused";

  EXPECT_TRUE(site().request("GET", "/assets/app-1a2b.js").header("content-security-policy").empty());
}

TEST(Serve, RefusesPathsThatClimbOutOfTheRoot) {
  // Each spelling is refused by itself: plain dots, encoded dots or slashes, and backslashes, raw
  // or as %5c. The last two targets do not climb, but a zero byte and a malformed escape get the
  // same answer.
  for (const char* target : {"/../outside.txt", "/%2e%2e/outside.txt", "/%2E%2E%2Foutside.txt", "/assets/..%2f..%2foutside.txt",
                             "/tools/%2e%2e/%2e%2e/outside.txt", "/..\\outside.txt", "/%5c..%5coutside.txt", "/a%00.html", "/%zz"}) {
    auto reply = site().request("GET", target);
    // Expecting 400 also rules out the fallback: a refused path must not be treated as an unknown
    // name and answered with the application page.
    EXPECT_EQ(reply.status, 400) << target;
    EXPECT_EQ(reply.body.find("secret"), std::string::npos) << target;
  }
}

TEST(Serve, AnswersTheDesktopOriginOnly) {
  auto preflight = site().request("OPTIONS", "/api/ai",
                                  {"Origin: tallybird://app", "Access-Control-Request-Method: POST",
                                   "Access-Control-Request-Headers: content-type, authorization"});
  EXPECT_EQ(preflight.status, 204);
  EXPECT_EQ(preflight.header("access-control-allow-origin"), "tallybird://app");
  EXPECT_NE(preflight.header("access-control-allow-methods").find("POST"), std::string::npos);
  EXPECT_EQ(preflight.header("access-control-allow-headers"), "content-type, authorization");

  EXPECT_EQ(site().request("GET", "/app", {"Origin: tallybird://app"}).header("access-control-allow-origin"),
            "tallybird://app");
  auto stranger = site().request("OPTIONS", "/api/ai", {"Origin: https://elsewhere.example", "Access-Control-Request-Method: POST"});
  // Only the missing header is checked for a foreign origin; the status of that reply is left
  // open.
  EXPECT_TRUE(stranger.header("access-control-allow-origin").empty());
  EXPECT_TRUE(site().request("GET", "/app", {"Origin: https://elsewhere.example"}).header("access-control-allow-origin").empty());
}

TEST(Serve, MissingInterfaceIsAClearError) {
  // When the root cannot be served, port() stays 0, readyLine() holds the error message in place
  // of the address, and the process ends with code 1.
  ServeProcess missing({"--root", TB_FIXTURES "/server/no-such-dist"});
  EXPECT_EQ(missing.port(), 0);
  EXPECT_NE(missing.readyLine().find("화면 파일이 없어요"), std::string::npos) << missing.readyLine();
  EXPECT_EQ(missing.exitCode(), 1);
}
