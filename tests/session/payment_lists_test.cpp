// Marks read against a settlement: which other periods' paid marks and holds
// are reported (same season under other rounds, or a renamed season whose mark
// is the current transfer, never an old season's differing payment), moving
// them here, whether a period's records were made on this settlement, a season
// renamed with its periods, the last finalized season, and the changes since
// finalizing.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/engine/stored_fields.h"
#include "core/session/mark_edits.h"
#include "core/session/payment_lists.h"

namespace {

using namespace tb;

engine::SettlementResult twoRecipients() {
  engine::SettlementResult r;
  engine::Recipient a;
  a.kind = "individual";
  a.name = "가람";
  a.transferKrw = 600000;
  engine::Recipient b;
  b.kind = "agency";
  b.name = "달엔터";
  b.transferKrw = 125000;
  r.recipients = {a, b};
  return r;
}

engine::PaidMark mark(int64_t amount) {
  engine::PaidMark m;
  m.amount = amount;
  m.on = "2025-04-02";
  m.keyed = true;
  return m;
}

TEST(MarksElsewhere, ReportsSameSeasonAndRenamedPeriodsOnly) {
  struct Case {
    std::string period;
    std::string key;
    int64_t amount;
    bool reported;
  } cases[] = {
      {"봄 시즌 · 1회차", "가람", 1, true},         // another round set of this season
      {"봄 시즌 이전 이름", "가람", 600000, true},  // renamed: the mark is today's transfer
      {"겨울 시즌", "가람", 500000, false},         // an older season's own payment
      {"겨울 시즌", "엔터 · 달엔터", 125000, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.period + " " + c.key);
    engine::PayoutState s;
    s.config.season = "봄 시즌";
    s.paid[c.period][c.key] = mark(c.amount);
    const auto found = session::marksElsewhere(s, twoRecipients(), "봄 시즌 · 1회차 · 2회차");
    EXPECT_EQ(found.size(), c.reported ? 1u : 0u);
    // Marked here too: nothing to report.
    s.paid["봄 시즌 · 1회차 · 2회차"][c.key] = mark(c.amount);
    EXPECT_TRUE(session::marksElsewhere(s, twoRecipients(), "봄 시즌 · 1회차 · 2회차").empty());
  }
}

engine::Hold hold() { return engine::Hold{"계좌 확인 중", "2025-04-02"}; }

// Holds have no amount to recognise a renamed season by: they are reported
// from periods of the season, from periods recognised by a paid mark, and from
// periods with no paid mark of a current recipient at all.
TEST(MarksElsewhere, ReportsHoldsWhereTheyCanBeThisSettlement) {
  struct Case {
    const char* what;
    std::string period;
    std::optional<int64_t> otherPaid;  // a paid mark of 달엔터 in the same period
    bool reported;
  } cases[] = {
      {"other rounds of the season", "봄 시즌 · 1회차", std::nullopt, true},
      {"renamed, holds only", "봄 시즌 이전 이름", std::nullopt, true},
      {"renamed, recognised by a paid mark", "봄 시즌 이전 이름", 125000, true},
      {"an older season that paid differently", "겨울 시즌", 100000, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    engine::PayoutState s;
    s.config.season = "봄 시즌";
    s.holds[c.period]["가람"] = hold();
    if (c.otherPaid) s.paid[c.period]["엔터 · 달엔터"] = mark(*c.otherPaid);
    const auto found = session::marksElsewhere(s, twoRecipients(), "봄 시즌");
    size_t holds = 0;
    for (const auto& p : found) holds += p.holds.size();
    ASSERT_EQ(holds, c.reported ? 1u : 0u);
    if (c.reported) {
      const auto& p = c.otherPaid ? found[0] : found.back();
      EXPECT_EQ(p.holds[0].transferKrw, 600000);
      EXPECT_EQ(p.holds[0].reason, "계좌 확인 중");
    }
    // Held or marked here: the bank file leaves it out anyway, nothing to report.
    s.holds["봄 시즌"]["가람"] = hold();
    for (const auto& p : session::marksElsewhere(s, twoRecipients(), "봄 시즌")) EXPECT_TRUE(p.holds.empty());
  }
}

// Whether a period is this settlement renamed is judged on all its marks:
// marking one recipient again here must not hide the others still there.
TEST(MarksElsewhere, RemarkingOneHereKeepsTheRestReported) {
  engine::PayoutState s;
  s.config.season = "봄 시즌";
  s.paid["봄 시즌 이전 이름"]["가람"] = mark(600000);        // equals today's transfer
  s.paid["봄 시즌 이전 이름"]["엔터 · 달엔터"] = mark(120000);  // changed since
  s.paid["봄 시즌"]["가람"] = mark(600000);
  const auto found = session::marksElsewhere(s, twoRecipients(), "봄 시즌");
  ASSERT_EQ(found.size(), 1u);
  ASSERT_EQ(found[0].marks.size(), 1u);
  EXPECT_EQ(found[0].marks[0].key, "엔터 · 달엔터");
}

// Moving marks here takes the paid marks and holds asked for; one the
// current period already has of its own is neither overwritten nor lost.
TEST(MoveMarks, MovesWhatWasAskedAndKeepsWhatCouldNotMove) {
  engine::PayoutState s;
  s.paid["옛 이름"]["가람"] = mark(600000);
  s.paid["옛 이름"]["엔터 · 달엔터"] = mark(125000);
  s.holds["옛 이름"]["나래"] = hold();
  s.paid["봄 시즌"]["엔터 · 달엔터"] = mark(120000);
  const auto moved = session::moveMarks(s, "옛 이름", "봄 시즌", {"가람", "엔터 · 달엔터", "나래"});
  EXPECT_EQ(moved.paid.find("봄 시즌")->find("가람")->amount, 600000);
  EXPECT_EQ(moved.paid.find("봄 시즌")->find("엔터 · 달엔터")->amount, 120000);
  ASSERT_TRUE(moved.paid.contains("옛 이름"));
  EXPECT_EQ(moved.paid.find("옛 이름")->find("엔터 · 달엔터")->amount, 125000);
  EXPECT_FALSE(moved.paid.find("옛 이름")->contains("가람"));
  EXPECT_TRUE(moved.holds.find("봄 시즌")->contains("나래"));
  EXPECT_FALSE(moved.holds.contains("옛 이름"));
}

// What tells a renamed season from a new season's file under the old name.
TEST(RecordedOnThisSettlement, SameDonationsOrMostAmountsToday) {
  struct Case {
    const char* what;
    Json final;  // null: none
    std::vector<std::pair<std::string, int64_t>> marks;
    bool ours;
  } cases[] = {
      {"finalized, nothing changed", Json{{"keyed", true}, {"transfers", {{"가람", 600000}, {"엔터 · 달엔터", 125000}}}},
       {}, true},
      {"finalized, then every rate edited: the same donations",
       Json{{"keyed", true}, {"transfers", {{"가람", 1}, {"엔터 · 달엔터", 2}}}, {"summary", {{"revenueGrossKrw", 2000000}}}},
       {}, true},
      {"another season's final: other donations, other amounts",
       Json{{"keyed", true}, {"transfers", {{"가람", 1}, {"엔터 · 달엔터", 125000}}}, {"summary", {{"revenueGrossKrw", 1500000}}}},
       {{"가람", 2}}, false},
      {"an older final keeping the agency under its bare name",
       Json{{"transfers", {{"가람", 600000}, {"달엔터", 125000}}}}, {}, true},
      {"marks, one of two changed since", nullptr, {{"가람", 600000}, {"엔터 · 달엔터", 1}}, false},
      {"marks, all today's", nullptr, {{"가람", 600000}, {"엔터 · 달엔터", 125000}}, true},
      {"final and marks, mostly today's", Json{{"keyed", true}, {"transfers", {{"가람", 600000}}}},
       {{"가람", 600000}, {"엔터 · 달엔터", 1}}, true},
      {"nothing with an amount", nullptr, {}, false},
  };
  auto result = twoRecipients();
  result.summary.revenueGrossKrw = 2000000;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    engine::PayoutState s;
    s.config.season = "봄 시즌";
    if (!c.final.is_null()) s.finals["봄 시즌"] = c.final;
    for (const auto& [key, amount] : c.marks) s.paid["봄 시즌"][key] = mark(amount);
    s.holds["봄 시즌"]["가람"] = hold();
    EXPECT_EQ(session::recordedOnThisSettlement(s, result, "봄 시즌"), c.ours);
  }
}

// Every period of the old name follows it, the final's season too; another
// season sharing the start of the name and what the new key has of its own stay.
TEST(RenameSeasonPeriods, CarriesEveryPeriodOfTheSeasonOnce) {
  engine::PayoutState s;
  s.finals["봄 시즌 · 1회차"] = Json{{"season", "봄 시즌"}, {"on", "2025-04-02"}};
  s.finals["봄 시즌"] = Json{{"season", "봄 시즌"}, {"on", "2025-04-03"}};
  s.paid["봄 시즌"]["가람"] = mark(600000);
  s.holds["봄 시즌"]["나래"] = hold();
  s.paid["봄 시즌 · 1회차"]["가람"] = mark(300000);
  s.finals["봄 시즌 · 특집 · 1회차"] = Json{{"season", "봄 시즌 · 특집"}, {"on", "2025-03-01"}};
  s.finals["봄 시즌A"] = Json{{"season", "봄 시즌A"}, {"on", "2025-03-01"}};
  s.finals["새 이름"] = Json{{"season", "새 이름"}, {"on", "2025-01-01"}};  // the new key's own
  s.paid["새 이름"]["가람"] = mark(1);

  const auto r = session::renameSeasonPeriods(s, "봄 시즌", "새 이름");
  EXPECT_EQ(engine::stored::text(*r.finals.find("새 이름 · 1회차"), "season"), "새 이름");
  EXPECT_EQ(r.paid.find("새 이름 · 1회차")->find("가람")->amount, 300000);
  EXPECT_FALSE(r.finals.contains("봄 시즌 · 1회차"));
  EXPECT_FALSE(r.paid.contains("봄 시즌 · 1회차"));
  // The new key kept its own final and mark; ours stayed where they were, nothing dropped.
  EXPECT_EQ(engine::stored::text(*r.finals.find("새 이름"), "on"), "2025-01-01");
  EXPECT_EQ(engine::stored::text(*r.finals.find("봄 시즌"), "season"), "봄 시즌");
  EXPECT_EQ(r.paid.find("새 이름")->find("가람")->amount, 1);
  EXPECT_EQ(r.paid.find("봄 시즌")->find("가람")->amount, 600000);
  EXPECT_TRUE(r.holds.find("새 이름")->contains("나래"));
  EXPECT_FALSE(r.holds.contains("봄 시즌"));
  EXPECT_TRUE(r.finals.contains("봄 시즌 · 특집 · 1회차"));
  EXPECT_TRUE(r.finals.contains("봄 시즌A"));

  // A name that goes on from the old one: each period moves once, none onto another.
  engine::PayoutState longer;
  longer.finals["봄"] = Json{{"season", "봄"}, {"on", "2025-04-01"}};
  longer.paid["봄"]["가람"] = mark(1);
  longer.paid["봄 · 2팀"]["가람"] = mark(2);  // the old season's rounds "2팀"
  const auto l = session::renameSeasonPeriods(longer, "봄", "봄 · 2팀");
  EXPECT_EQ(l.paid.find("봄 · 2팀")->find("가람")->amount, 1);
  EXPECT_EQ(l.paid.find("봄 · 2팀 · 2팀")->find("가람")->amount, 2);
  EXPECT_TRUE(l.finals.contains("봄 · 2팀"));
  EXPECT_EQ(l.paid.size() + l.finals.size(), 3u);
  // Back again: the same keys as before.
  const auto back = session::renameSeasonPeriods(l, "봄 · 2팀", "봄");
  EXPECT_EQ(back.paid.find("봄")->find("가람")->amount, 1);
  EXPECT_EQ(back.paid.find("봄 · 2팀")->find("가람")->amount, 2);
  // An unnamed season's periods are "이번 시즌".
  engine::PayoutState unnamed;
  unnamed.finals["이번 시즌"] = Json{{"season", ""}, {"on", "2025-04-01"}};
  EXPECT_TRUE(session::renameSeasonPeriods(unnamed, "", "여름").finals.contains("여름"));
}

TEST(LastFinal, LatestOtherSeasonThenMostRounds) {
  engine::PayoutState s;
  s.finals["봄 시즌"] = Json{{"season", "봄 시즌"}, {"on", "2025-05-01"}};
  s.finals["겨울 시즌 · 1회차"] = Json{{"season", "겨울 시즌"}, {"on", "2025-03-01"}};
  s.finals["겨울 시즌 · 1회차 · 2회차"] = Json{{"season", "겨울 시즌"}, {"on", "2025-02-01"}};
  s.finals["가을 시즌"] = Json{{"season", "가을 시즌"}, {"on", "2024-12-01"}};
  auto last = session::lastFinal(s, "봄 시즌");
  ASSERT_TRUE(last);
  EXPECT_EQ(last->period, "겨울 시즌 · 1회차 · 2회차");
  // A key of the season alone covers every round.
  s.finals["겨울 시즌"] = Json{{"season", "겨울 시즌"}, {"on", "2025-01-01"}};
  EXPECT_EQ(session::lastFinal(s, "봄 시즌")->period, "겨울 시즌");
}

TEST(ChangesSinceFinal, NewGoneAndChangedInKoreanOrder) {
  Json snap{{"keyed", true}, {"transfers", {{"가람", 500000}, {"엔터 · 달엔터", 125000}, {"나래", 10000}}}};
  auto changes = session::changesSinceFinal(snap, twoRecipients());
  std::vector<std::string> texts;
  for (const auto& c : changes) texts.push_back(c.text);
  EXPECT_EQ(texts, (std::vector<std::string>{"가람 500,000원 → 600,000원", "나래 빠짐 (확정 때 10,000원)"}));
  // An older snapshot kept the agency under its bare name.
  Json older{{"transfers", {{"가람", 600000}, {"달엔터", 125000}}}};
  EXPECT_TRUE(session::changesSinceFinal(older, twoRecipients()).empty());
}

}  // namespace
