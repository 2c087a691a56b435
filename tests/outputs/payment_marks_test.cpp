// Marks read for the export: the period key they are stored under, the marks
// of that period only, older marks kept under bare names, and the
// transfers that came back.
#include <gtest/gtest.h>

#include "core/outputs/export_marks.h"
#include "core/outputs/period_key.h"

namespace {

using namespace tb;
using namespace tb::outputs;

// The rounds go in as 10, 2, 1 and must come out as 1, 2, 10, so the numbers are compared as
// numbers; sorting the text would put 10회차 before 2회차. "파일" followed by a number marks a file
// without a round, and such files are counted at the end instead of named. "파일 A" has no number
// and stays as an ordinary entry.
TEST(PeriodKey, SeasonRoundsInNumericOrderAndFilesWithoutRounds) {
  struct Case {
    std::string season;
    std::vector<std::string> rounds;
    std::string key;
  } cases[] = {
      {"", {}, "이번 시즌"},
      {"2026 봄", {}, "2026 봄"},
      {"2026 봄", {"10회차", "2회차", "1회차"}, "2026 봄 · 1회차 · 2회차 · 10회차"},
      {"봄", {"파일 2", "3회차", "파일 1"}, "봄 · 3회차 · 회차 없는 파일 2개"},
      {"봄", {"파일 1"}, "봄 · 회차 없는 파일 1개"},
      {"봄", {"파일 A"}, "봄 · 파일 A"},
  };
  for (const auto& c : cases) EXPECT_EQ(periodKey(c.season, c.rounds), c.key) << c.key;
}

engine::Recipient recipient(std::string name, std::string kind, int64_t transfer, std::string account = "") {
  engine::Recipient r;
  r.name = std::move(name);
  r.kind = std::move(kind);
  r.transferKrw = transfer;
  r.account = std::move(account);
  return r;
}

// Builds a mark with a fixed payment date. `returned` holds the date a transfer came back, and
// leaving it out means it did not; `keyed` tells marks stored under the new kind of key from older
// ones kept under a bare name.
engine::PaidMark mark(int64_t amount, bool keyed, std::optional<std::string> returned = std::nullopt) {
  engine::PaidMark m;
  m.amount = amount;
  m.on = "2026-10-02";
  m.keyed = keyed;
  m.returned = std::move(returned);
  return m;
}

TEST(ExportMarks, OnlyTheSettlementsPeriodCounts) {
  engine::SettlementResult result;
  result.recipients = {recipient("하늘", "individual", 1000)};
  engine::PayoutState state;
  state.paid["봄 · 1회차"]["하늘"] = mark(1000, true);
  state.holds["봄 · 1회차"]["하늘"] = {"기타", "2026-10-01"};
  // Indexing creates the period with an empty map. The first lookup therefore meets a period that
  // exists but has no marks, and must not fall back to those of 1회차.
  state.paid["봄 · 2회차"];  // a later period without marks
  PaymentMarks m = paymentMarksOf(state, result, "봄 · 2회차");
  EXPECT_TRUE(m.alreadyPaid.empty());
  EXPECT_TRUE(m.holds.empty());
  m = paymentMarksOf(state, result, "봄 · 1회차");
  ASSERT_NE(m.alreadyPaid.find("하늘"), nullptr);
  // The mark's 1,000 equals the recipient's current transfer of 1,000, so nothing has changed
  // since it was paid.
  EXPECT_FALSE(m.alreadyPaid.find("하늘")->changed);
  ASSERT_NE(m.holds.find("하늘"), nullptr);
  EXPECT_EQ(m.holds.find("하늘")->reason, "기타");
}

// An agency and a person share the name 별, so an older mark under that bare name is ambiguous and
// its amount decides. 5,000 equals the agency's transfer and goes there, 700 equals the person's,
// and 1,234 equals neither and falls to the person.
TEST(ExportMarks, BareNameMarksGoToTheAgencyOnlyWhenItsAmountMatches) {
  engine::SettlementResult result;
  result.recipients = {recipient("별", "agency", 5000), recipient("별", "individual", 700)};
  const auto& agency = result.recipients[0];
  const auto& person = result.recipients[1];
  struct Case {
    int64_t amount;
    bool agencyGets, personGets;
  } cases[] = {{5000, true, false}, {700, false, true}, {1234, false, true}};
  for (const auto& c : cases) {
    engine::OrderedMap<engine::PaidMark> marks;
    marks["별"] = mark(c.amount, false);
    EXPECT_EQ(paidMarkOf(marks, result, agency) != nullptr, c.agencyGets) << c.amount;
    EXPECT_EQ(paidMarkOf(marks, result, person) != nullptr, c.personGets) << c.amount;
  }
  // Both amounts equal: the mark belongs to both.
  result.recipients[1].transferKrw = 5000;
  engine::OrderedMap<engine::PaidMark> marks;
  marks["별"] = mark(5000, false);
  EXPECT_NE(paidMarkOf(marks, result, result.recipients[0]), nullptr);
  EXPECT_NE(paidMarkOf(marks, result, result.recipients[1]), nullptr);
  // A keyed mark under the bare name is the person's alone.
  marks["별"] = mark(5000, true);
  EXPECT_EQ(paidMarkOf(marks, result, result.recipients[0]), nullptr);
  EXPECT_NE(paidMarkOf(marks, result, result.recipients[1]), nullptr);
}

TEST(ExportMarks, ReturnedTransfersAreNotAlreadyPaidAndAreListedForResending) {
  engine::SettlementResult result;
  result.recipients = {recipient("별빛엔터", "agency", 5000), recipient("하늘", "individual", 900),
                       recipient("바다", "individual", 800), recipient("빚", "individual", -10)};
  engine::PayoutState state;
  auto& marks = state.paid["봄"];
  // An agency's mark is stored with the "엔터 · " prefix, which is also the form returnedKeys gives
  // back.
  marks["엔터 · 별빛엔터"] = mark(5000, true, "2026-10-03");
  marks["하늘"] = mark(900, true);
  // Paid 700 while the transfer is now 800: the mark still counts as paid, but is flagged as
  // changed and keeps the old amount.
  marks["바다"] = mark(700, true);
  // This one came back too, but its transfer is negative, so there is nothing to send again and
  // returnedKeys leaves it out.
  marks["빚"] = mark(-10, true, "2026-10-03");
  EXPECT_EQ(returnedKeys(state, result, "봄"), (std::vector<std::string>{"엔터 · 별빛엔터"}));
  EXPECT_TRUE(returnedKeys(state, result, "여름").empty());
  PaymentMarks m = paymentMarksOf(state, result, "봄");
  EXPECT_EQ(m.alreadyPaid.find("엔터 · 별빛엔터"), nullptr);
  ASSERT_NE(m.alreadyPaid.find("바다"), nullptr);
  EXPECT_TRUE(m.alreadyPaid.find("바다")->changed);
  EXPECT_EQ(m.alreadyPaid.find("바다")->was, 700);
}

}  // namespace
