// Sign-in by e-mail code and the sessions it opens: the code's life, its
// tries and single use, the send limits, token expiry and refresh rotation.
#include <gtest/gtest.h>

#include <thread>

#include "backend_support.h"
#include "server/accounts/limits.h"

using tb::Json;
using tb::testing::outcome;
using tb::testing::TestBackend;
namespace limits = tb::accounts::limits;

namespace {

// Picks a well-formed code that is sure to differ from the right one: "000000" becomes "000001",
// and every other code becomes "000000". Either way the code has six digits, so a refusal is about
// its value and not its shape.
std::string wrongCode(const std::string& right) { return right == "000000" ? "000001" : "000000"; }

// The sign-in form shows a refusal's message behind its own words: Hangul, and no English left in it.
bool readsKorean(const std::string& text) {
  bool hangul = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    // One ASCII letter fails the text at once, even after Hangul was seen, so a message that
    // echoes an e-mail address or a Latin word does not pass.
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return false;
    // A byte of the form 1110xxxx leads a three-byte UTF-8 sequence, and the bound keeps both
    // following bytes inside the text. The loop still moves one byte at a time, which is harmless
    // because continuation bytes are neither letters nor lead bytes.
    if ((c & 0xF0) == 0xE0 && i + 2 < text.size()) {
      const uint32_t cp = ((c & 0x0Fu) << 12) | ((static_cast<unsigned char>(text[i + 1]) & 0x3Fu) << 6) |
                          (static_cast<unsigned char>(text[i + 2]) & 0x3Fu);
      // This is the range of whole Hangul syllables. For example 가 is EA B0 80, which gives 0xA000
      // + 0xC00 + 0 = 0xAC00, the first of them.
      if (cp >= 0xAC00 && cp <= 0xD7A3) hangul = true;
    }
  }
  // An empty text ends up false, so a refusal without a message fails the tests that read it
  // through value("message", "").
  return hangul;
}

TEST(SignIn, CodeRefusals) {
  struct Case {
    const char* name;
    // Runs after the code was sent and receives the right one, so a case can move the clock or use
    // up tries before it returns what to present.
    std::function<std::string(TestBackend&, const std::string& code)> before;  // gives the code to present
    const char* error;
  } cases[] = {
      {"wrong", [](TestBackend&, const std::string& c) { return wrongCode(c); }, "otp_invalid"},
      {"expired", [](TestBackend& b, const std::string& c) { b.advanceMs(limits::kCodeLifeMs + 1); return c; }, "otp_expired"},
      {"reused",
       [](TestBackend& b, const std::string& c) {
         // Not wrapped in outcome: this first use has to succeed, and only the second one is under
         // test.
         b->verifyCode("a@crew.kr", c);
         return c;
       },
       "otp_used"},
      {"after five wrong tries",
       [](TestBackend& b, const std::string& c) {
         // Spends every try on wrong codes, then presents the right one, which shows that the
         // limit holds against a correct code too.
         for (int i = 0; i < limits::kCodeMaxTries; ++i) outcome([&] { return b->verifyCode("a@crew.kr", wrongCode(c)); });
         return c;
       },
       "otp_attempts"},
      {"not six digits", [](TestBackend&, const std::string& c) { return c.substr(0, 5); }, "22023"},
  };
  for (const auto& c : cases) {
    TestBackend b;
    // The address goes in with capitals and a trailing space, while the code is looked up and
    // verified under the plain lower-case form, so both must lead to the same record.
    b->sendCode("A@Crew.kr ", "10.0.0.1");
    const std::string presented = c.before(b, b.lastCode("a@crew.kr"));
    const Json r = outcome([&] { return b->verifyCode("a@crew.kr", presented); });
    EXPECT_EQ(r.value("error", ""), c.error) << c.name << ": " << r.dump();
    EXPECT_TRUE(readsKorean(r.value("message", ""))) << c.name << ": " << r.dump();
  }
}

TEST(SignIn, TheFifthTryMayStillBeRight) {
  TestBackend b;
  b->sendCode("a@crew.kr", "10.0.0.1");
  const std::string code = b.lastCode("a@crew.kr");
  // Stops one short of the limit, so the try that remains is the last one allowed and must still
  // be accepted.
  for (int i = 0; i < limits::kCodeMaxTries - 1; ++i) outcome([&] { return b->verifyCode("a@crew.kr", wrongCode(code)); });
  EXPECT_TRUE(b->verifyCode("a@crew.kr", code).contains("access_token"));
}

TEST(SignIn, FirstSignInMakesTheAccountAndLaterOnesFindIt) {
  TestBackend b;
  const auto first = b.signIn("a@crew.kr");
  // A second code to one address is refused until this gap has passed, so the later sign-in needs
  // the clock moved first.
  b.advanceMs(limits::kSendGapMs);
  const auto again = b.signIn("A@crew.KR");
  EXPECT_EQ(first.userId, again.userId);
  EXPECT_EQ(again.email, "a@crew.kr");
}

TEST(SignIn, CodesAreStoredOnlyAsKeyedHashes) {
  TestBackend b;
  b->sendCode("a@crew.kr", "10.0.0.1");
  const auto rows = b.db().connection().query("SELECT code_hash FROM email_codes");
  // The backend is new and sent one code, so the unfiltered query must give exactly this row.
  ASSERT_EQ(rows.rows.size(), 1u);
  const auto& stored = std::get<std::string>(rows.rows[0][0]);
  EXPECT_EQ(stored.size(), 64u);
  EXPECT_EQ(stored.find(b.lastCode("a@crew.kr")), std::string::npos);
}

TEST(SignIn, SendsAreThrottledPerAddressAndPerPeer) {
  TestBackend b;
  b->sendCode("a@crew.kr", "10.0.0.1");
  // Comes from another peer, so the refusal can only be due to the address having just been sent a
  // code.
  const Json tooSoon = outcome([&] { b->sendCode("a@crew.kr", "10.0.0.2"); return Json(); });
  EXPECT_EQ(tooSoon.value("status", 0), 429) << "a second code within a minute";
  EXPECT_TRUE(readsKorean(tooSoon.value("message", ""))) << tooSoon.dump();
  // Starts at 1 because the send above already counts. The refused send must not count: if it did,
  // the last send of this loop would go over the hourly limit and throw.
  for (int i = 1; i < limits::kSendsPerAddressPerHour; ++i) {
    b.advanceMs(limits::kSendGapMs);
    b->sendCode("a@crew.kr", "10.0.0.1");
  }
  // Waiting out the gap again, and using a new peer below, leaves the hourly limit per address as
  // the reason for the refusal.
  b.advanceMs(limits::kSendGapMs);
  const Json sixth = outcome([&] { b->sendCode("a@crew.kr", "10.0.0.9"); return Json(); });
  EXPECT_EQ(sixth.value("status", 0), 429) << "a sixth code within the hour";
  EXPECT_TRUE(readsKorean(sixth.value("message", ""))) << sixth.dump();
  // Counts mails and not calls, so the two refused sends must have mailed nothing.
  EXPECT_EQ(b.mailsTo("a@crew.kr"), limits::kSendsPerAddressPerHour);

  TestBackend p;
  // Every send has its own address and the clock stands still, so neither address limit applies
  // and only the peer's total grows.
  for (int i = 0; i < limits::kSendsPerPeerPerHour; ++i) p->sendCode("u" + std::to_string(i) + "@crew.kr", "10.9.9.9");
  const Json fromPeer = outcome([&] { p->sendCode("late@crew.kr", "10.9.9.9"); return Json(); });
  EXPECT_EQ(fromPeer.value("status", 0), 429);
  EXPECT_TRUE(readsKorean(fromPeer.value("message", ""))) << fromPeer.dump();
  // All the peer's sends happened at one moment, so one step just past an hour takes them all out
  // of the count together.
  p.advanceMs(60 * 60 * 1000 + 1);
  EXPECT_NO_THROW(p->sendCode("late@crew.kr", "10.9.9.9")) << "the hour has passed";
}

TEST(SignIn, AddressesThatCannotBeMailedAreRefused) {
  TestBackend b;
  // Covers a missing part on either side of the @, a second @, an inner space, angle brackets, and
  // a line break that would start another mail header.
  for (const char* text : {"", "no-at", "@crew.kr", "a@", "a@b@c", "a b@crew.kr", "a@crew.kr\r\nBcc: x@y", "<a@crew.kr>"}) {
    const Json r = outcome([&] { b->sendCode(text, "10.0.0.1"); return Json(); });
    EXPECT_EQ(r.value("status", 0), 400) << text;
    EXPECT_TRUE(readsKorean(r.value("message", ""))) << r.dump();
  }
}

TEST(SignIn, AFailedMailLeavesNoUsableCode) {
  TestBackend b;
  // A second backend over the same database and clock whose mailer throws. Sharing the database
  // lets b look for leftovers below.
  tb::accounts::Backend failing(b.db(), std::string(40, 's'),
                                [](const std::string&, const std::string&) { throw std::runtime_error("smtp down"); },
                                [&] { return b.nowMs.load(); });
  const Json r = outcome([&] { failing.sendCode("a@crew.kr", "10.0.0.1"); return Json(); });
  EXPECT_EQ(r.value("status", 0), 502);
  // The mailer's own error text must stay out of the reply.
  EXPECT_EQ(r["message"].get<std::string>().find("smtp down"), std::string::npos);
  EXPECT_TRUE(readsKorean(r.value("message", ""))) << r.dump();
  // The row has to be gone, not just marked, so that a code nobody received cannot be verified.
  EXPECT_TRUE(b.db().connection().query("SELECT 1 FROM email_codes").empty());
}

TEST(Sessions, AccessTokensExpireAndSignOutEndsThem) {
  TestBackend b;
  b->sendCode("a@crew.kr", "10.0.0.1");
  const Json s = b->verifyCode("a@crew.kr", b.lastCode("a@crew.kr"));
  const std::string access = s["access_token"];
  EXPECT_TRUE(b->authenticate(access));
  // Moves by exactly the lifetime: a token is already expired at that moment, not one millisecond
  // later. The refresh token must outlive it for the next step to work.
  b.advanceMs(limits::kAccessLifeMs);
  EXPECT_FALSE(b->authenticate(access)) << "expired";
  const Json next = b->refresh(s["refresh_token"]);
  EXPECT_TRUE(b->authenticate(next["access_token"]));
  b->signOut(next["access_token"]);
  EXPECT_FALSE(b->authenticate(next["access_token"]));
  // Signing out with the access token has to end its refresh token as well, or the session could
  // be reopened.
  EXPECT_EQ(outcome([&] { return b->refresh(next["refresh_token"]); }).value("status", 0), 401);
}

TEST(Sessions, ARefreshTokenUsedTwiceEndsTheSession) {
  TestBackend b;
  b->sendCode("a@crew.kr", "10.0.0.1");
  const Json s = b->verifyCode("a@crew.kr", b.lastCode("a@crew.kr"));
  const Json rotated = b->refresh(s["refresh_token"]);
  EXPECT_NE(rotated["refresh_token"], s["refresh_token"]);
  // The old token comes back (a copy was taken): the whole session ends.
  EXPECT_EQ(outcome([&] { return b->refresh(s["refresh_token"]); }).value("status", 0), 401);
  // The clock has not moved, so this token is refused because its session ended and not because it
  // expired.
  EXPECT_FALSE(b->authenticate(rotated["access_token"]));
  EXPECT_EQ(outcome([&] { return b->refresh(rotated["refresh_token"]); }).value("status", 0), 401);
}

TEST(Sessions, ParallelRefreshesWithOneTokenHaveOneWinner) {
  TestBackend b;
  b->sendCode("a@crew.kr", "10.0.0.1");
  const Json s = b->verifyCode("a@crew.kr", b.lastCode("a@crew.kr"));
  std::atomic<int> wins{0};
  std::vector<std::thread> threads;
  for (int i = 0; i < 4; ++i)
    threads.emplace_back([&] {
      // An exception leaving a thread function would terminate the whole test program, so the
      // losers' refusals are caught by outcome. Only wins are counted; whether the winner's tokens
      // still work is not checked, since a repeated refresh token ends the session.
      if (outcome([&] { return b->refresh(s["refresh_token"]); }).contains("access_token")) ++wins;
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(wins, 1);
}

TEST(SignIn, ParallelGuessesCannotShareATry) {
  TestBackend b;
  b->sendCode("a@crew.kr", "10.0.0.1");
  const std::string wrong = wrongCode(b.lastCode("a@crew.kr"));
  std::vector<std::thread> threads;
  // More threads than the tries allowed, so some guesses must arrive after the limit.
  for (int i = 0; i < 8; ++i)
    threads.emplace_back([&] { outcome([&] { return b->verifyCode("a@crew.kr", wrong); }); });
  for (auto& t : threads) t.join();
  const auto rows = b.db().connection().query("SELECT tries FROM email_codes");
  // Has to land exactly on the limit. Two guesses that read the same old count would lose a try,
  // and guesses past the limit must not raise it.
  EXPECT_EQ(std::get<int64_t>(rows.rows[0][0]), limits::kCodeMaxTries);
}

}  // namespace
