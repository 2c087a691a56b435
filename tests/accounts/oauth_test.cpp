// Sign-in through an outside provider (authorization code + PKCE) against a
// stub provider on loopback: the state, the exact return allow-list, the
// one-time code the page swaps with its verifier, and what the provider's
// profile must hold before a member is made.
#include <gtest/gtest.h>
#include <httplib.h>

#include <map>
#include <mutex>
#include <regex>
#include <thread>

#include "backend_support.h"
#include "core/base/json.h"
#include "server/accounts/accounts_routes.h"
#include "server/accounts/limits.h"
#include "server/accounts/oauth_flow.h"
#include "server/accounts/pkce.h"
#include "site_support.h"

using tb::Json;
using tb::testing::outcome;
using tb::testing::TestBackend;
namespace accounts = tb::accounts;

namespace {

// Has 51 characters, within the 43 to 128 that PKCE allows for a verifier. An S256 challenge has
// 43 (32 hash bytes in unpadded base64url), so this text cannot pass for one; the start test uses
// that when it sends the verifier in the challenge's place.
const std::string kVerifier = "page-verifier-0123456789-abcdefghijklmnopqrstuvwxyz";
// Shared by the stub's check and the settings handed to the server, so the two agree unless a test
// changes one side. The round trip also searches the authorize address for this text.
const std::string kSecret = "stub-client-secret";

// Decodes the part after the question mark into a plain map; an address without one gives an empty
// map. On a repeated name emplace keeps the first value. Values come back percent-decoded, so
// tests compare them with the original text.
std::map<std::string, std::string> queryOf(const std::string& address) {
  std::map<std::string, std::string> out;
  const size_t q = address.find('?');
  if (q == std::string::npos) return out;
  httplib::Params params;
  httplib::detail::parse_query_text(address.substr(q + 1), params);
  for (const auto& [k, v] : params) out.emplace(k, v);
  return out;
}

// A provider on 127.0.0.1 as strict as a real one: a code works once, only
// with the client's secret, the registered callback and the verifier of the
// challenge it was issued for.
class StubProvider {
 public:
  StubProvider() {
    http_.Post("/token", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(mutex_);
      // Counted before any check, so refused requests count too. That lets a test read zero as
      // proof that the server never called this address.
      ++tokenRequests;
      const auto it = codes_.find(req.get_param_value("code"));
      if (it == codes_.end()) return refuse(res, "invalid_grant");
      // Copied, not referenced, because the next step erases the entry. The erase comes before the
      // secret, callback and verifier checks, so an attempt that fails one of them spends the code
      // just as a good one does.
      const Grant grant = it->second;
      codes_.erase(it);
      if (req.get_param_value("client_secret") != kSecret || req.get_param_value("client_id") != "stub-client")
        return refuse(res, "invalid_client");
      if (req.get_param_value("redirect_uri") != grant.redirectUri) return refuse(res, "invalid_grant");
      // Hashes the verifier the server sends and compares it with the challenge from the authorize
      // address. The server therefore has to keep its own verifier from the start of a sign-in
      // until the callback.
      if (accounts::pkceChallenge(req.get_param_value("code_verifier")) != grant.challenge)
        return refuse(res, "invalid_grant");
      const std::string token = "token-" + std::to_string(++serial_);
      // Ties the profile given at consent to the new access token; /userinfo later finds it by
      // that token. This is how a test decides what the server learns about the member.
      profiles_[token] = grant.profile;
      res.set_content(Json{{"access_token", token}, {"token_type", "Bearer"}}.dump(), "application/json");
    });
    http_.Get("/userinfo", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(mutex_);
      const std::string auth = req.get_header_value("Authorization");
      // rfind with position 0 is a prefix test, and 7 is the length of "Bearer " with its space,
      // so the rest is the bare token.
      const auto it = profiles_.find(auth.rfind("Bearer ", 0) == 0 ? auth.substr(7) : "");
      if (it == profiles_.end()) {
        res.status = 401;
        return;
      }
      res.set_content(it->second.dump(), "application/json");
    });
    // Binding comes before the thread so that port_ is known when url() builds addresses. The
    // handlers are already registered by then, and the wait below keeps the constructor from
    // returning before the server runs, so a test's first request finds it listening.
    port_ = http_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { http_.listen_after_bind(); });
    while (!http_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ~StubProvider() {
    // stop() has to come first: listen_after_bind() returns only once the server stops, so join()
    // alone would wait forever. The join is needed because destroying a thread that is still
    // joinable ends the program.
    http_.stop();
    thread_.join();
  }
  std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
  // Whatever the id, the endpoints and client are the same, so one stub can play google, kakao and
  // naver at once. Tests that need a broken provider change a field of the returned copy.
  accounts::OAuthProvider provider(const std::string& id) const {
    return {id, url("/authorize"), url("/token"), url("/userinfo"), "stub-client", kSecret, "openid email", false};
  }
  // The member agrees on the provider's page: the provider answers the
  // authorize address with a code for the callback (what the browser carries).
  std::map<std::string, std::string> consent(const std::string& authorizeUrl, const Json& profile) {
    // Not const because operator[] is used below; a missing parameter then reads as an empty
    // string and the expectations report it instead of throwing.
    auto q = queryOf(authorizeUrl);
    EXPECT_EQ(q["code_challenge_method"], "S256");
    EXPECT_EQ(q["response_type"], "code");
    std::lock_guard lock(mutex_);
    const std::string code = "provider-code-" + std::to_string(++serial_);
    // Binds the code to the callback and challenge named in the authorize address. The /token
    // handler compares against these, so a server that sends a different callback or verifier
    // later is refused.
    codes_[code] = {q["redirect_uri"], q["code_challenge"], profile};
    // The state goes back unchanged, as a provider must return it; the server uses it to recognise
    // the sign-in it started.
    return {{"code", code}, {"state", q["state"]}};
  }
  int tokenRequests = 0;

 private:
  struct Grant {
    std::string redirectUri, challenge;
    Json profile;
  };
  // Gives the error as a 400 with a JSON body, the form OAuth uses at the token address. The
  // handlers can write "return refuse(...)" because both return void.
  static void refuse(httplib::Response& res, const char* error) {
    res.status = 400;
    res.set_content(Json{{"error", error}}.dump(), "application/json");
  }
  httplib::Server http_;
  std::thread thread_;
  int port_ = 0;
  // Guards the maps, the serial and the request count, since handlers run on the server's threads
  // while consent() runs on the test's thread.
  std::mutex mutex_;
  std::map<std::string, Grant> codes_;
  std::map<std::string, Json> profiles_;
  // One counter for both codes and tokens. It only grows, so no code or token repeats within a
  // stub and a spent one cannot become valid again.
  int serial_ = 0;
};

// The accounts routes with the stub as their providers, and the calls a
// page and a browser make to them.
class Site : public tb::testing::Site {
 public:
  explicit Site(std::vector<accounts::OAuthProvider> providers) : tb::testing::Site(settingsWith(std::move(providers))) {}
  // Hides the base class's post, which takes text, and calls it by its full name; without that
  // qualification it would call itself.
  std::pair<int, Json> post(const std::string& path, const Json& body) const {
    return tb::testing::Site::post(path, body.dump());
  }
  // Starts a sign-in as the page does; gives the provider's address.
  std::pair<int, Json> start(const std::string& provider, const std::string& redirectTo,
                             const std::string& verifier = kVerifier) const {
    // Sends the challenge and never the verifier, which the page keeps for exchange(). The method
    // is fixed to S256, so a test of other methods has to post by itself.
    return post("/api/auth/oauth/start", {{"provider", provider},
                                          {"redirect_to", redirectTo},
                                          {"code_challenge", accounts::pkceChallenge(verifier)},
                                          {"code_challenge_method", "S256"}});
  }
  // The browser arriving at the callback: the status and where it is sent.
  std::pair<int, std::string> callback(const std::map<std::string, std::string>& query) const {
    httplib::Params params(query.begin(), query.end());
    auto r = client().Get(accounts::kOAuthCallbackPath, params, httplib::Headers{});
    // No answer at all becomes status 0, so a test fails on its status expectation instead of
    // reading an empty result.
    if (!r) return {0, ""};
    return {r->status, r->get_header_value("Location")};
  }
  std::pair<int, Json> exchange(const std::string& code, const std::optional<std::string>& verifier) const {
    Json body{{"auth_code", code}};
    // Without a verifier the field is left out entirely, which differs from sending it empty; the
    // exchange test tries both.
    if (verifier) body["code_verifier"] = *verifier;
    return post("/api/auth/exchange", body);
  }

 private:
  // Static because it runs while the base class is still being constructed, when no member
  // function of this object may be used yet.
  static accounts::AccountsSettings settingsWith(std::vector<accounts::OAuthProvider> providers) {
    accounts::AccountsSettings settings;
    settings.oauth.providers = std::move(providers);
    return settings;
  }
};

const Json kKimProfile = {{"sub", "1"}, {"email", "Kim@Crew.kr"}, {"email_verified", true}};

// Walks the whole path once: start gives the authorize address, consent plays the provider,
// callback makes the server fetch token and profile, and exchange swaps the one-time code for a
// session. Later tests break single steps of this path.
TEST(OAuthSignIn, ARoundTripGivesASessionOfTheProvidersAddress) {
  StubProvider provider;
  Site site({provider.provider("google")});
  auto listed = site.client().Get("/api/auth/providers");
  ASSERT_TRUE(listed);
  EXPECT_EQ(Json::parse(listed->body)["providers"], Json::array({"google"}));

  const std::string home = site.origin() + "/";
  auto [status, started] = site.start("google", home);
  ASSERT_EQ(status, 200) << started.dump();
  const std::string authorize = started["url"];
  // A position of 0 means the address begins with the stub's authorize endpoint and already has a
  // query.
  EXPECT_EQ(authorize.rfind(provider.url("/authorize?"), 0), 0u) << authorize;
  auto asked = queryOf(authorize);
  EXPECT_EQ(asked["redirect_uri"], site.origin() + accounts::kOAuthCallbackPath);
  EXPECT_EQ(asked["client_id"], "stub-client");
  // Two PKCE pairs are in play: one between page and server, and one between server and provider.
  // If the server passed the page's challenge on, it could not redeem the provider's code, because
  // it does not hold the page's verifier at the callback.
  EXPECT_NE(asked["code_challenge"], accounts::pkceChallenge(kVerifier)) << "the page's verifier stays between page and server";
  EXPECT_EQ(authorize.find(kSecret), std::string::npos);

  auto [redirected, location] = site.callback(provider.consent(authorize, kKimProfile));
  ASSERT_EQ(redirected, 302);
  std::smatch m;
  // The dots of the origin are escaped so that each matches only itself. The whole address must
  // match, so an extra parameter or a token in it fails the test. Group 1 captures the code, a
  // version 4 UUID: the 4 and the [89ab] are its fixed version and variant digits. The match
  // points into location, which has to outlive it.
  ASSERT_TRUE(std::regex_match(location, m, std::regex(std::regex_replace(home, std::regex("[.]"), "\\.") +
                                                       "\\?code=([0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12})")))
      << "only a one-time code travels in the address: " << location;
  auto [exchanged, session] = site.exchange(m[1], kVerifier);
  ASSERT_EQ(exchanged, 200) << session.dump();
  EXPECT_EQ(session["user"]["email"], "kim@crew.kr");
  auto user = site.client().Get("/api/auth/user", {{"Authorization", "Bearer " + session["access_token"].get<std::string>()}});
  ASSERT_TRUE(user);
  EXPECT_EQ(Json::parse(user->body)["email"], "kim@crew.kr");
  EXPECT_FALSE(session["refresh_token"].get<std::string>().empty());

  // The same address by e-mail code later is the same member.
  auto [again, second] = site.start("google", site.origin() + "/desktop-login.html");
  // Signs in again with the address in lower case and the flag as text instead of a boolean. Both
  // profiles must lead to one user id, so neither spelling nor flag type may create a second
  // member.
  auto [_, back] = site.callback(provider.consent(second["url"], {{"email", "kim@crew.kr"}, {"email_verified", "true"}}));
  const std::string code = queryOf(back)["code"];
  EXPECT_EQ(site.exchange(code, kVerifier).second["user"]["id"], session["user"]["id"]);
}

TEST(OAuthSignIn, TheStateIsCheckedAndWorksOnce) {
  StubProvider provider;
  Site site({provider.provider("google")});
  const auto [_, started] = site.start("google", site.origin() + "/");
  const auto consent = provider.consent(started["url"], kKimProfile);
  std::string tampered = consent.at("state");
  // Picks a replacement that is sure to differ: a final A becomes B, and anything else becomes A.
  // The length stays the same, so the state is refused for its content alone.
  tampered.back() = tampered.back() == 'A' ? 'B' : 'A';

  // Each case carries the genuine provider code, so the state is the only thing wrong with it.
  struct Case {
    const char* name;
    std::map<std::string, std::string> query;
  } refused[] = {
      {"no state", {{"code", consent.at("code")}}},
      {"empty state", {{"code", consent.at("code")}, {"state", ""}}},
      {"made-up state", {{"code", consent.at("code")}, {"state", "made-up"}}},
      {"one character changed", {{"code", consent.at("code")}, {"state", tampered}}},
  };
  for (const auto& c : refused) {
    auto [status, location] = site.callback(c.query);
    EXPECT_EQ(status, 400) << c.name;
    EXPECT_EQ(location, "") << c.name << ": an unknown state sends the browser nowhere";
  }
  // Has to be read before the good callback below, which does redeem a code and raises the count.
  EXPECT_EQ(provider.tokenRequests, 0) << "no code is spent at the provider for a bad state";

  // The genuine state still works after the four refusals, so a bad guess does not use it up. The
  // code is fresh as well, since the stub never saw it.
  auto [first, location] = site.callback(consent);
  EXPECT_EQ(first, 302);
  EXPECT_EQ(queryOf(location).count("code"), 1u) << location;
  EXPECT_EQ(site.callback(consent).first, 400) << "a state is used once";
}

TEST(OAuthSignIn, TheOneTimeCodeNeedsItsVerifierAndWorksOnce) {
  StubProvider provider;
  Site site({provider.provider("google")});
  // Runs start, consent and callback and returns the one-time code. Every case needs a new one,
  // because a wrong verifier spends the code it was tried on.
  const auto codeFor = [&](const std::string& verifier) {
    const auto [_, started] = site.start("google", site.origin() + "/", verifier);
    return queryOf(site.callback(provider.consent(started["url"], kKimProfile)).second)["code"];
  };
  // Also a well-formed verifier by length, 64 characters, so what is wrong with it is that it
  // belongs to another challenge.
  const std::string otherVerifier(64, 'x');
  struct Case {
    const char* name;
    std::optional<std::string> verifier;
    const char* error;
  } refused[] = {
      {"without the verifier", std::nullopt, "bad_code_verifier"},
      {"empty verifier", "", "bad_code_verifier"},
      {"the challenge instead of the verifier", tb::accounts::pkceChallenge(kVerifier), "bad_code_verifier"},
      {"another page's verifier", otherVerifier, "bad_code_verifier"},
  };
  for (const auto& c : refused) {
    const std::string code = codeFor(kVerifier);
    auto [status, reply] = site.exchange(code, c.verifier);
    EXPECT_EQ(status, 400) << c.name;
    EXPECT_EQ(reply["code"], c.error) << c.name;
    EXPECT_FALSE(reply.contains("access_token")) << c.name;
    // Offers the right verifier after the wrong one. If a failed attempt left the code alive, this
    // would succeed and a verifier could be guessed by repeated tries.
    EXPECT_EQ(site.exchange(code, kVerifier).second["code"], "flow_state_not_found")
        << c.name << ": a failed attempt spends the code";
  }
  const std::string code = codeFor(kVerifier);
  EXPECT_EQ(site.exchange(code, kVerifier).first, 200);
  auto [status, reply] = site.exchange(code, kVerifier);
  EXPECT_EQ(status, 400) << "a code is used once";
  EXPECT_EQ(reply["code"], "flow_state_not_found");
  // A well-formed code that was never issued gets the same answer as a spent one, so the reply
  // does not tell the two apart.
  EXPECT_EQ(site.exchange("00000000-0000-4000-8000-000000000000", kVerifier).second["code"], "flow_state_not_found");
}

TEST(OAuthSignIn, StartsAreRefusedUnlessProviderReturnAndChallengeAreRight) {
  StubProvider provider;
  Site site({provider.provider("google"), provider.provider("kakao")});
  const std::string o = site.origin();
  // The return address must equal an allowed one exactly. A longer path, an added query and even a
  // missing final slash are refused. In the user part case the host is evil.example, because what
  // stands before the @ is only a user name and password, although the text begins like a loopback
  // address.
  struct Case {
    const char* name;
    std::string provider, redirectTo, challenge, method;
    int status;
    const char* code;
  } cases[] = {
      {"home page", "google", o + "/", accounts::pkceChallenge(kVerifier), "S256", 200, nullptr},
      {"desktop page", "kakao", o + "/desktop-login.html", accounts::pkceChallenge(kVerifier), "S256", 200, nullptr},
      {"provider not configured", "naver", o + "/", accounts::pkceChallenge(kVerifier), "S256", 404, "provider_disabled"},
      {"unknown provider", "github", o + "/", accounts::pkceChallenge(kVerifier), "S256", 404, "provider_disabled"},
      {"another origin", "google", "https://evil.example/", accounts::pkceChallenge(kVerifier), "S256", 400, "redirect_not_allowed"},
      {"a longer path", "google", o + "/evil", accounts::pkceChallenge(kVerifier), "S256", 400, "redirect_not_allowed"},
      {"an added query", "google", o + "/desktop-login.html?next=//evil.example", accounts::pkceChallenge(kVerifier), "S256", 400, "redirect_not_allowed"},
      {"a user part", "google", "http://127.0.0.1:1@evil.example/", accounts::pkceChallenge(kVerifier), "S256", 400, "redirect_not_allowed"},
      {"the origin without its slash", "google", o, accounts::pkceChallenge(kVerifier), "S256", 400, "redirect_not_allowed"},
      {"plain challenge", "google", o + "/", kVerifier, "plain", 400, "22023"},
      {"S256 with a verifier as challenge", "google", o + "/", kVerifier, "S256", 400, "22023"},
  };
  for (const auto& c : cases) {
    // Posts directly instead of using start(), which hashes its verifier and names S256 itself and
    // so could not send the plain or unhashed cases.
    auto [status, reply] = site.post("/api/auth/oauth/start", {{"provider", c.provider},
                                                               {"redirect_to", c.redirectTo},
                                                               {"code_challenge", c.challenge},
                                                               {"code_challenge_method", c.method}});
    EXPECT_EQ(status, c.status) << c.name << ": " << reply.dump();
    // A null code marks the cases that succeed; their reply has no error code to compare.
    if (c.code) {
      EXPECT_EQ(reply["code"], c.code) << c.name;
    }
  }
}

TEST(OAuthSignIn, ProviderFailuresReturnTheBrowserWithAReasonAndNoMember) {
  StubProvider provider;
  auto wrongSecret = provider.provider("kakao");
  // The stub answers invalid_client for this one, after the member has already agreed. The browser
  // is told access_denied, not the provider's own word.
  wrongSecret.clientSecret = "not-the-secret";
  auto unreachable = provider.provider("naver");
  // Assumes nothing listens on port 1 of loopback, so the token request fails to connect. The
  // authorize address still belongs to the stub, and consent works as usual.
  unreachable.tokenUrl = "http://127.0.0.1:1/token";
  Site site({provider.provider("google"), wrongSecret, unreachable});
  const std::string home = site.origin() + "/desktop-login.html";
  struct Case {
    const char* name;
    const char* provider;
    Json profile;
    std::map<std::string, std::string> instead;  // the provider's own answer, replacing the code
    const char* error;
  } cases[] = {
      {"member declined", "google", kKimProfile, {{"error", "access_denied"}, {"error_description", "User\ndeclined"}}, "access_denied"},
      {"unverified address", "google", {{"email", "kim@crew.kr"}, {"email_verified", false}}, {}, "access_denied"},
      {"no verified flag", "google", {{"email", "kim@crew.kr"}}, {}, "access_denied"},
      {"no address", "google", {{"sub", "1"}, {"email_verified", true}}, {}, "access_denied"},
      {"client refused at the token address", "kakao", kKimProfile, {}, "access_denied"},
      {"provider unreachable", "naver", kKimProfile, {}, "server_error"},
  };
  for (const auto& c : cases) {
    const auto [_, started] = site.start(c.provider, home);
    auto query = provider.consent(started["url"], c.profile);
    if (!c.instead.empty()) {
      // The state stays in the query, as a provider sends it back with an error too. Only the code
      // gives way to the error fields.
      query.erase("code");
      query.insert(c.instead.begin(), c.instead.end());
    }
    auto [status, location] = site.callback(query);
    EXPECT_EQ(status, 302) << c.name;
    // A valid state lets the server trace the return address, so each failure sends the browser
    // back there. A bad state gets a 400 instead, as there is no known page to return to.
    EXPECT_EQ(location.rfind(home + "?", 0), 0u) << c.name << ": " << location;
    const auto back = queryOf(location);
    EXPECT_EQ(back.count("code"), 0u) << c.name;
    EXPECT_EQ(back.count("error") ? back.at("error") : "", c.error) << c.name;
    // The first case has a line break in the provider's text, which must not survive into the
    // address. queryOf decodes, so an encoded break would be found as well. at() throws when the
    // field is missing, so a description is required in every case.
    EXPECT_EQ(back.at("error_description").find('\n'), std::string::npos) << c.name;
  }
}

TEST(OAuthSignIn, WithoutProvidersNothingIsOffered) {
  Site site({});
  auto listed = site.client().Get("/api/auth/providers");
  ASSERT_TRUE(listed);
  EXPECT_EQ(Json::parse(listed->body)["providers"], Json::array());
  EXPECT_EQ(site.start("google", site.origin() + "/").first, 404);
  // With no providers this is a 404, where a site with providers answers 400 for the same unknown
  // code.
  EXPECT_EQ(site.exchange("00000000-0000-4000-8000-000000000000", kVerifier).first, 404);
  auto callback = site.client().Get(accounts::kOAuthCallbackPath);
  EXPECT_TRUE(!callback || callback->status == 404);
}

// Calls verifiedEmail directly, without a server. A flag in the profile decides first; the
// provider's setting counts only where the flag is missing, so an explicit false gives no address
// even if the provider is said to verify all. In the nested form, is_email_valid false also
// withholds a verified address.
TEST(OAuthSignIn, ProfilesGiveAnAddressOnlyWhenTheProviderVouchesForIt) {
  struct Case {
    const char* name;
    Json profile;
    bool emailsVerified;
    std::optional<std::string> email;
  } cases[] = {
      {"verified flag", {{"email", "a@crew.kr"}, {"email_verified", true}}, false, "a@crew.kr"},
      {"flag as text", {{"email", "a@crew.kr"}, {"email_verified", "true"}}, false, "a@crew.kr"},
      {"older flag name", {{"email", "a@crew.kr"}, {"verified_email", true}}, false, "a@crew.kr"},
      {"no flag", {{"email", "a@crew.kr"}}, false, std::nullopt},
      {"no flag, provider verifies all", {{"email", "a@crew.kr"}}, true, "a@crew.kr"},
      {"flag false beats the provider setting", {{"email", "a@crew.kr"}, {"email_verified", false}}, true, std::nullopt},
      {"nested account", {{"id", 7}, {"kakao_account", {{"email", "k@crew.kr"}, {"is_email_verified", true}, {"is_email_valid", true}}}}, false, "k@crew.kr"},
      {"nested, no longer valid", {{"kakao_account", {{"email", "k@crew.kr"}, {"is_email_verified", true}, {"is_email_valid", false}}}}, false, std::nullopt},
      {"response wrapper", {{"resultcode", "00"}, {"response", {{"email", "n@crew.kr"}}}}, true, "n@crew.kr"},
      {"not an address", {{"email", "no at sign"}, {"email_verified", true}}, false, std::nullopt},
      {"address as number", {{"email", 5}, {"email_verified", true}}, false, std::nullopt},
      {"not an object", Json::array({"a@crew.kr"}), true, std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(accounts::OAuthFlow::verifiedEmail(c.profile, c.emailsVerified), c.email) << c.name;
}

// The stored side on both engines (the PostgreSQL run is scripts/suites/accounts-postgres.sh).
class OAuthStore : public ::testing::TestWithParam<std::string> {};

TEST_P(OAuthStore, StatesAndCodesExpire) {
  TestBackend b(GetParam());
  const std::string challenge = accounts::pkceChallenge(kVerifier);
  b->rememberOAuthState("fresh", {"google", challenge, "http://x/"}, "10.0.0.1");
  b->rememberOAuthState("stale", {"google", challenge, "http://x/"}, "10.0.0.1");
  // Checks the boundary to the millisecond: a state is taken at life minus 1 and refused once its
  // age equals the life. The codes below follow the same rule with their own limit.
  b.advanceMs(accounts::limits::kOAuthStateLifeMs - 1);
  EXPECT_TRUE(b->takeOAuthState("fresh"));
  EXPECT_FALSE(b->takeOAuthState("fresh")) << "once";
  b.advanceMs(1);
  EXPECT_FALSE(b->takeOAuthState("stale"));

  const std::string code = b->issueAuthCode("Kim@Crew.kr", challenge);
  // Issued at the same moment as the first code and left unused, so only its age can make the
  // later exchange fail.
  const std::string late = b->issueAuthCode("kim@crew.kr", challenge);
  b.advanceMs(accounts::limits::kAuthCodeLifeMs - 1);
  const Json session = outcome([&] { return b->exchangeAuthCode(code, kVerifier); });
  EXPECT_EQ(session["user"]["email"], "kim@crew.kr");
  b.advanceMs(1);
  EXPECT_EQ(outcome([&] { return b->exchangeAuthCode(late, kVerifier); })["error"], "flow_state_not_found");
  // Nothing usable is stored in the clear.
  for (const char* sql : {"SELECT code_hash FROM auth_codes", "SELECT state_hash FROM oauth_states"})
    for (const auto& row : b.db().connection().query(sql).rows) {
      EXPECT_NE(std::get<std::string>(row[0]), late) << sql;
      EXPECT_NE(std::get<std::string>(row[0]), "stale") << sql;
    }
}

TEST_P(OAuthStore, StartsAreThrottledPerPeer) {
  TestBackend b(GetParam());
  const auto start = [&](const std::string& peer, int n) {
    // Turns success into an empty object, so a start went through exactly when the result has no
    // "error". The peer is part of the state name, and the number keeps names apart.
    return outcome([&] {
      b->rememberOAuthState(peer + "-" + std::to_string(n), {"google", accounts::pkceChallenge(kVerifier), "http://x/"}, peer);
      return Json::object();
    });
  };
  // Uses up the hour's allowance exactly. The test clock stands still meanwhile, so all starts
  // fall in one window and the next one is refused with 429.
  for (int i = 0; i < accounts::limits::kOAuthStartsPerPeerPerHour; ++i) ASSERT_FALSE(start("10.0.0.1", i).contains("error")) << i;
  EXPECT_EQ(start("10.0.0.1", -1)["status"], 429);
  EXPECT_FALSE(start("10.0.0.2", 0).contains("error")) << "another peer still starts";
  // 3,600,001 ms, one past the hour, so all earlier starts have left the window.
  b.advanceMs(60 * 60 * 1000 + 1);
  EXPECT_FALSE(start("10.0.0.1", -2).contains("error")) << "an hour later";
}

TEST_P(OAuthStore, ParallelExchangesOfOneCodeHaveOneWinner) {
  TestBackend b(GetParam());
  const std::string code = b->issueAuthCode("kim@crew.kr", accounts::pkceChallenge(kVerifier));
  std::atomic<int> wins{0};
  std::vector<std::thread> threads;
  for (int i = 0; i < 4; ++i)
    threads.emplace_back([&] {
      // The losers get an error object without a token and are not counted. The counter is atomic
      // because the threads share it, and it is read only after all of them are joined.
      if (outcome([&] { return b->exchangeAuthCode(code, kVerifier); }).contains("access_token")) ++wins;
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(wins, 1);
}

// Runs the tests once per engine and uses the engine's name as the suffix of the test name.
// GoogleTest accepts only letters, digits and underscores there, and names must differ.
INSTANTIATE_TEST_SUITE_P(Engines, OAuthStore,
                         ::testing::ValuesIn(tb::testing::testEngines()),
                         [](const auto& info) { return info.param; });

TEST(OAuthSignIn, SettingsThatWouldLeakSecretsOrCannotWorkAreRefused) {
  const accounts::OAuthProvider good{"google", "https://p.example/auth", "https://p.example/token",
                                     "https://p.example/me", "id", "secret", "openid email", false};
  // Applies one change to a copy of working settings and returns true when a problem is reported.
  // The unchanged copy has to pass first, so that each refusal below can be put down to its own
  // change.
  const auto with = [&](auto change) {
    accounts::OAuthSettings s;
    s.publicOrigin = "https://tallybird.example";
    s.providers = {good};
    change(s);
    return accounts::oauthSettingsProblem(s).has_value();
  };
  EXPECT_FALSE(with([](auto&) {}));
  EXPECT_FALSE(with([](auto& s) { s.providers[0].tokenUrl = "http://127.0.0.1:9/token"; })) << "loopback for tests";
  EXPECT_TRUE(with([](auto& s) { s.providers[0].tokenUrl = "http://p.example/token"; })) << "a secret over plain http";
  EXPECT_TRUE(with([](auto& s) { s.publicOrigin = ""; }));
  EXPECT_TRUE(with([](auto& s) { s.publicOrigin = "https://tallybird.example/app"; }));
  EXPECT_TRUE(with([](auto& s) { s.redirects = {"/relative"}; }));
  EXPECT_TRUE(with([](auto& s) { s.redirects = {"https://tallybird.example/#x"}; }));
  // An empty origin is accepted here but refused above: it matters only once there is a provider
  // to send back to it.
  EXPECT_FALSE(with([](auto& s) {
    s.publicOrigin = "";
    s.providers.clear();
  })) << "no providers, nothing to check";
}

TEST(OAuthSignIn, ProvidersComeFromTheEnvironmentOnlyWhenFullyGiven) {
  const char* names[] = {"AUTHORIZE_URL", "TOKEN_URL", "USERINFO_URL", "CLIENT_ID", "CLIENT_SECRET"};
  // Gives kakao all five values, while naver gets just an id below. The last argument of setenv
  // replaces a value already set. The count of one provider further down also requires that the
  // surrounding environment configures no other.
  for (const char* name : names) setenv(("TB_OAUTH_KAKAO_" + std::string(name)).c_str(), "https://k.example/x", 1);
  setenv("TB_OAUTH_NAVER_CLIENT_ID", "only-an-id", 1);
  // Commas separate the addresses. Spaces around them are trimmed and the empty entry between the
  // two commas is dropped, which leaves two.
  setenv("TB_OAUTH_REDIRECTS", " https://a.example/ ,, https://a.example/desktop-login.html", 1);
  const auto settings = accounts::oauthSettingsFromEnvironment();
  // Cleared before the first assertion, because a failing ASSERT returns at once and would leave
  // the variables set for later tests in the same process.
  for (const char* name : names) unsetenv(("TB_OAUTH_KAKAO_" + std::string(name)).c_str());
  unsetenv("TB_OAUTH_NAVER_CLIENT_ID");
  unsetenv("TB_OAUTH_REDIRECTS");

  ASSERT_EQ(settings.providers.size(), 1u);
  EXPECT_EQ(settings.providers[0].id, "kakao");
  EXPECT_EQ(settings.providers[0].scope, "openid email");
  EXPECT_EQ(settings.redirects, (std::vector<std::string>{"https://a.example/", "https://a.example/desktop-login.html"}));
  EXPECT_EQ(settings.incomplete, std::vector<std::string>{"naver"});
  auto problem = accounts::oauthSettingsProblem(settings);
  ASSERT_TRUE(problem);
  EXPECT_NE(problem->find("naver"), std::string::npos) << "a half-configured provider is told, not silently dropped";
}

}  // namespace
