// Row reading and aggregation: refusals, stream-donate units and platforms,
// flags, representatives, issues and per-donor totals.
#include <gtest/gtest.h>

#include "core/import/aggregate.h"
#include "core/import/platforms.h"
#include "core/import/roles.h"
#include "core/import/rows.h"

using namespace tb::import;

namespace {

ReadRows readCsv(const std::string& csv, const std::string& platform = "") {
  const Table t = parseDonationCsv(csv);
  // The first row serves as the header for role detection. An empty table has no row 0, so it gets
  // an empty header list instead. With an empty platform the file's own rows decide.
  return readRows(t, detectRoles(t.empty() ? std::vector<std::string>{} : t[0]), {{}, platform});
}

const std::string kSdHeader = "일시,플랫폼,후원자,후원자계정,금액,부호,BJ\n";

}  // namespace

TEST(Rows, RefusesUnreadableAmounts) {
  // A minus sign makes an amount invalid here, while an empty cell has its own reason. A quoted
  // "1,000원" is read as 1000. The row made of commas alone is neither read nor refused.
  const auto r = readCsv("참여BJ,아이디,금액\n홍,a,-500\n홍,b,\n홍,c,abc\n,,\n홍,d,\"1,000원\"\n");
  ASSERT_EQ(r.rows.size(), 1u);
  EXPECT_EQ(r.rows[0].amount, 1000);
  // Positions count from the header as 0, so the fifth data row has index 5.
  EXPECT_EQ(r.rows[0].rowIndex, 5);  // the empty row still takes its position
  ASSERT_EQ(r.refused.size(), 3u);
  EXPECT_EQ(r.refused[0].reason, "invalid-amount");
  EXPECT_EQ(r.refused[1].reason, "no-amount");
  EXPECT_EQ(r.refused[2].reason, "invalid-amount");
  EXPECT_EQ(r.refused[0].raw, "홍,a,-500");
}

TEST(Rows, StreamDonateUnitsSignsAndPlatforms) {
  // Panda amounts are in won and become units of 100. 5050 does not divide evenly and is refused,
  // 5000 gives 50, and the "-" sign turns the same amount into -50. The toonation row belongs to
  // another platform than the detected one.
  const auto r = readCsv(kSdHeader +
                         "t1,pandalive,A,,5050,+,홍\n"
                         "t2,pandalive,B,,5000,+,홍\n"
                         "t3,pandalive,C,,5000,-,홍\n"
                         "t4,toonation,D,,3000,+,홍\n");
  ASSERT_TRUE(r.streamDonate);
  EXPECT_EQ(r.streamDonate->detected, "panda");
  ASSERT_EQ(r.rows.size(), 2u);
  EXPECT_EQ(r.rows[0].amount, 50);
  EXPECT_EQ(r.rows[0].source, "팬더티비");
  EXPECT_EQ(r.rows[1].amount, -50);
  EXPECT_EQ(r.unitKrw, 100);
  ASSERT_EQ(r.refused.size(), 2u);
  EXPECT_EQ(r.refused[0].reason, "not-unit");
  EXPECT_EQ(r.refused[1].reason, "other-platform");

  // The payout state's platform wins over the file's own decision.
  const auto y = readCsv(kSdHeader + "t1,pandalive,A,,5000,+,홍\nt2,direct,B,,3000,+,홍\n", "youtube");
  ASSERT_EQ(y.rows.size(), 1u);
  EXPECT_EQ(y.rows[0].source, "계좌후원");
  EXPECT_FALSE(y.unitKrw.has_value());
}

TEST(Rows, PlatformDecision) {
  struct Case {
    std::string rows;
    std::optional<std::string> expected;
  };
  // Toonation and direct rows alone mean youtube, and an unrecognised platform such as flextv
  // gives no decision. In the last case youtube and direct add up to 600 and so beat chzzk's 500,
  // although neither does so alone.
  const Case cases[] = {
      {"t,toonation,A,,100,+,홍\nt,direct,B,,100,+,홍\n", "youtube"},
      {[] {
         std::string s;
         // Ten rows make 1,000,000 for panda against 50,000 for youtube in two rows.
         for (int i = 0; i < 10; ++i) s += "t,pandalive,A,,100000,+,홍\n";
         return s + "t,youtube,B,,25000,+,홍\nt,youtube,C,,25000,+,홍\n";
       }(),
       "panda"},
      {[] {
         std::string s;
         // Panda again has 1,000,000, but chzzk's single row of 2,000,000 outweighs it.
         for (int i = 0; i < 10; ++i) s += "t,pandalive,A,,100000,+,홍\n";
         return s + "t,youtube,B,,50000,+,홍\nt,chzzk,D,,2000000,+,홍\n";
       }(),
       "chzzk"},
      {"t,chzzk,A,,100,+,홍\n", "chzzk"},
      {"t,flextv,A,,100,+,홍\n", std::nullopt},
      // Panda outweighs chzzk alone; account donations count with youtube against chzzk.
      {"t,pandalive,A,,500,+,홍\nt,chzzk,B,,400,+,홍\n", "panda"},
      {"t,youtube,A,,300,+,홍\nt,direct,B,,300,+,홍\nt,chzzk,C,,500,+,홍\n", "youtube"},
  };
  for (const auto& c : cases) {
    const Table t = parseDonationCsv(kSdHeader + c.rows);
    const auto mix = platformMix(t[0], tb::text::CellTable::viewOf(t), 1);
    EXPECT_EQ(decidePlatform(mix), c.expected) << c.rows;
  }
}

TEST(Rows, FlagsNicknamesAndContribution) {
  // The first row's contribution is its amount plus the bonus, 100 + 5 = 105; the second has a
  // blank bonus and stays at 50. The "(대표)" mark sets the representative flag and is taken off the
  // name.
  const auto r = readCsv(
      "구분,아이디,닉네임,스트리머,종류,개수,기여도,배수,등록,메모,시간\n"
      "후원,w1,위팬,홍길동 (대표),투네이션,100,5,1,,수정함,2025-03-01\n"
      "후원,,닉만,김철수,계좌,50,,1,,,2025-03-01\n");
  EXPECT_EQ(r.contribution, "amount+bonus");
  ASSERT_EQ(r.rows.size(), 2u);
  EXPECT_EQ(r.rows[0].subjectNick, "위팬");
  EXPECT_EQ(r.rows[0].amount2, 105);
  EXPECT_TRUE(r.rows[0].flags.corrected);
  EXPECT_TRUE(r.rows[0].representative);
  EXPECT_EQ(r.representatives, std::vector<std::string>{"홍길동"});
  // With no id in the row the nickname stands in for it, so the donor can still be told apart.
  EXPECT_EQ(r.rows[1].subjectId, "닉만");
  EXPECT_EQ(r.rows[1].amount2, 50);
  // The same header 기여도 is taken as the whole contribution in this layout, not as a bonus on top
  // of the amount.
  EXPECT_EQ(readCsv("BJ,아이디,금액,기여도\n홍,a,10,3\n").contribution, "column");
  EXPECT_EQ(readCsv("BJ,아이디,금액\n홍,a,10\n").contribution, "none");
}

TEST(Aggregate, IssuesDonorsAndOptions) {
  const auto r = readCsv(
      "후원시간,후원 아이디(닉네임),후원하트,참여BJ,하트점수,기여도,기타\n"
      "t1,a(에이),100,홍,100,0,\n"
      "t1,a(에이),100,홍,100,0,\n"
      "t2,b,200,김,-5,0,\n"
      "t3,a,300,김,0,0,\n"
      "t4,c,50,미지정,0,0,\n"
      "t5,d,70,대표계정,0,0,\n");
  // With both flags off, the 미지정 and 대표계정 rows form no groups, yet the 미지정 row still raises its
  // issue. Issues follow row order.
  const GroupResult off = aggregate(r.rows, {false, false, {}});
  std::vector<std::string> types;
  for (const auto& i : off.issues) types.push_back(i.type);
  EXPECT_EQ(types, (std::vector<std::string>{"중복추정", "음수보정", "미지정"}));
  EXPECT_EQ(off.issues[1].note, "하트점수 음수(-5)");
  ASSERT_EQ(off.groups.size(), 2u);
  // Groups are sorted by total, so 김 with 500 precedes 홍 with 200. Donor a gave 300 of those 500,
  // hence the 60 percent.
  EXPECT_EQ(off.groups[0].name, "김");
  EXPECT_EQ(off.groups[0].donors[0].id, "a");
  EXPECT_EQ(off.groups[0].donors[0].sharePct, 60);
  EXPECT_EQ(off.groups[1].totalAmount, 200);  // the suspected repeat still counts
  EXPECT_EQ(off.groups[1].donors[0].nick, "에이");
  EXPECT_EQ(off.totals.uniqueSubjects, 2);  // a under two BJs is one donor

  const GroupResult on = aggregate(r.rows, {true, true, {}});
  ASSERT_EQ(on.groups.size(), 4u);
  // The special groups come after the ordinary ones: first the representative, then the
  // unassigned.
  EXPECT_TRUE(on.groups[3].isUnassigned);
  EXPECT_TRUE(on.groups[2].isRepresentative);
  EXPECT_EQ(on.totals.groupCount, 4);
}

TEST(Aggregate, SourcesPerBjAsRowsAlternate) {
  // Sources switch from row to row and between BJs: each BJ's totals keep
  // their own sources, first seen first.
  const auto r = readCsv(
      "BJ,아이디,금액,종류\n홍,a,10,카드\n김,b,1,계좌\n홍,c,20,계좌\n홍,a,30,카드\n김,b,2,계좌\n김,d,4,카드\n");
  const GroupResult g = aggregate(r.rows, {});
  ASSERT_EQ(g.groups.size(), 2u);
  const Group& hong = g.groups[0];
  ASSERT_EQ(hong.bySource.size(), 2u);
  EXPECT_EQ(hong.bySource.items()[0].first, "카드");
  EXPECT_EQ(hong.bySource.items()[0].second.amount, 40);
  EXPECT_EQ(hong.bySource.items()[0].second.count, 2);
  EXPECT_EQ(hong.bySource.items()[1].first, "계좌");
  EXPECT_EQ(hong.bySource.items()[1].second.amount, 20);
  const Group& kim = g.groups[1];
  ASSERT_EQ(kim.bySource.size(), 2u);
  // First seen decides even against the amount: 계좌 with 3 stays ahead of 카드 with 4.
  EXPECT_EQ(kim.bySource.items()[0].first, "계좌");
  EXPECT_EQ(kim.bySource.items()[0].second.amount, 3);
  EXPECT_EQ(kim.bySource.items()[1].second.amount, 4);
}

TEST(Aggregate, SharePercentRoundsHalfUp) {
  // 1/8 = 12.5% exactly; 1/3 → 33.3; 2/3 → 66.7.
  const auto r = readCsv("BJ,아이디,금액\n홍,a,1\n홍,b,7\n김,c,1\n김,d,2\n");
  const GroupResult g = aggregate(r.rows, {});
  // A share is taken from the BJ's own total, 8 for 홍 and 3 for 김, and rounded to one decimal.
  // Donors are sorted by amount, so the smaller one is at index 1.
  EXPECT_EQ(g.groups[0].donors[1].sharePct, 12.5);
  EXPECT_EQ(g.groups[1].donors[0].sharePct, 66.7);
  EXPECT_EQ(g.groups[1].donors[1].sharePct, 33.3);
}

TEST(Aggregate, RepeatKeysJoinTimeDonorAmountAndBjWithBars) {
  // The key is "time|donor|amount|BJ" as one text: parts holding a "|" can
  // meet another split of the same text; a missing time equals an empty one.
  struct Case {
    std::string csv;
    // Counts the rows after the first of their key, so three equal rows are two repeats.
    size_t repeats;
  };
  // Forty donors in one second, then the first of them again.
  std::string longRun = "시간,아이디,금액,BJ\n";
  for (int d = 0; d < 40; ++d) longRun += "t,d" + std::to_string(d) + ",10,홍\n";
  // "a|b" with "c" and "a" with "b|c" both join to "a|b|c|10|홍" and therefore count as equal. A
  // different BJ, amount or time makes a new key. The last case adds d0 and d39 again at time t,
  // which are two repeats, while d0 at time u is new.
  const Case cases[] = {
      {"시간,아이디,금액,BJ\nt,a,10,홍\nt,a,10,홍\nt,a,10,김\nt,a,11,홍\nu,a,10,홍\n", 1},
      {"시간,아이디,금액,BJ\na|b,c,10,홍\na,b|c,10,홍\n", 1},
      {"시간,아이디,금액,BJ\na|b,c,10,홍\na|b,c,10,홍\na,b|c,10,홍\n", 2},
      {"시간,아이디,금액,BJ\n,a,10,홍\n,a,10,홍\n", 1},
      {"시간,아이디,금액,BJ\nt,a|10,7,홍\nt,a,10|7,홍\n", 0},
      {"아이디,금액,BJ\na,10,홍\na,10,홍\na,10,홍\n", 2},
      // Rows out of time order: a time comes back after others.
      {"시간,아이디,금액,BJ\n1,a,10,홍\n2,b,10,홍\n1,a,10,홍\n3,a,10,홍\n2,b,10,홍\n", 2},
      {"시간,아이디,금액,BJ\n3,a,10,홍\n2,a,10,홍\n1,a,10,홍\n2,a,10,홍\n2,a,10,홍\n", 2},
      {"시간,아이디,금액,BJ\n1,a,10,홍\n2,a,10,홍\n1,a,10,김\n1,a,10,홍\n", 1},
      {longRun + "t,d0,10,홍\nt,d39,10,홍\nu,d0,10,홍\n", 2},
  };
  for (const auto& c : cases) {
    const auto r = readCsv(c.csv);
    const GroupResult g = aggregate(r.rows, {});
    // Filters by type, since the issue list also carries other kinds.
    const auto repeats = std::count_if(g.issues.begin(), g.issues.end(), [](const Issue& i) { return i.type == "중복추정"; });
    EXPECT_EQ(static_cast<size_t>(repeats), c.repeats) << c.csv;
  }
}
