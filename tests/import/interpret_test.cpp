// The whole interpretation: assignments, aliases, rounds, exclusions, ranks
// and the totals the engine reads.
#include <gtest/gtest.h>

#include "core/import/aliases.h"
#include "core/import/deposit_suspicion.h"
#include "core/import/interpret.h"

using namespace tb::import;

namespace {

// The amounts add up to 1260 over eight rows, and the tests below count on that sum and on the row
// order. The two e rows are identical on purpose, so their keys can only differ by a suffix. 10회차
// appears with both slash and dash dates.
const std::string kSeason =
    "후원시간,후원 아이디(닉네임),후원하트,참여BJ,하트점수,기여도,기타,회차\n"
    "2025-03-03 20:00,a(가),100,(부장) 홍길동,0,0,,3회차\n"
    "2025-03-03 20:01,b@wedisk,200,(부장) 홍길동,0,0,,3회차\n"
    "2025-03-03 20:02,c,300,(과장) 홍길동,0,0,,3회차\n"
    "2025/3/10 9:05,d,400,길동이,0,0,,10회차\n"
    "2025-03-10 20:00,e,50,미지정,0,0,,10회차\n"
    "2025-03-10 20:00,e,50,미지정,0,0,,10회차\n"
    "2025-03-10 21:00,f,70,김철수,0,0,,10회차\n"
    "2025-03-10 21:00,g,90,대표 계정,0,0,,10회차\n";

}  // namespace

TEST(Interpret, RoundsRanksAndTotals) {
  const FileInterpretation fi = interpret(kSeason, {});
  EXPECT_EQ(fi.rounds, (std::vector<std::string>{"3회차", "10회차"}));
  // Round 3 names 홍길동 as 부장 on two rows and as 과장 on the last, yet one rank per name and round
  // comes out.
  EXPECT_EQ(*fi.fileRanks.find("3회차")->find("홍길동"), "부장");
  EXPECT_EQ(*fi.roundDates.find("10회차"), "2025-03-10");
  EXPECT_EQ(fi.readCount, 8);
  EXPECT_EQ(fi.rowCount, 8);
  EXPECT_EQ(fi.totalUnits, 1260);
  // The site is the part after the @ in the donor id: b@wedisk gives 200 units under wedisk.
  EXPECT_EQ(fi.groupSites.find("홍길동")->find("wedisk")->units, 200);
  ASSERT_EQ(fi.unassigned.size(), 2u);
  // A key joins round, time, donor and amount with bars. The second row with the same four parts
  // gets "#2", so a choice can be tied to one of two identical rows.
  EXPECT_EQ(fi.unassigned[0].key, "10회차|2025-03-10 20:00|e|50");
  EXPECT_EQ(fi.unassigned[1].key, "10회차|2025-03-10 20:00|e|50#2");
  // Representatives are no performers.
  std::vector<std::string> names;
  for (const auto& p : fi.performers) names.push_back(p.name);
  // Names come in order of first appearance, and 미지정 is left out as well. Without an alias 길동이
  // stays apart from 홍길동.
  EXPECT_EQ(names, (std::vector<std::string>{"홍길동", "길동이", "김철수"}));
}

TEST(Interpret, RoundDayIsTheEarliestInAnyForm) {
  // Days written in several forms; an earlier one after later ones, and a
  // time that only starts like the round's day.
  struct Case {
    std::vector<std::string> times;
    std::string day;
  };
  // The first case defeats a plain text comparison: "-" sorts before "/", so "2025-03-10" would
  // come ahead of "2025/3/9". In the last one "2025-03-1" is padded to 2025-03-01, while "bad" and
  // the empty time add no day.
  const Case cases[] = {
      {{"2025-03-10 20:00", "2025/3/9 9:05", "2025-03-10 21:00"}, "2025-03-09"},
      {{"2025년 3월 10일 9:05", "2025-03-10x", "2025-03-11", "2025-03-08 23:59:59"}, "2025-03-08"},
      {{"2025-03-10", "2025-03-1", "bad", ""}, "2025-03-01"},
  };
  for (const auto& c : cases) {
    std::string csv = "후원시간,아이디,금액,BJ,회차\n";
    for (const auto& t : c.times) csv += t + ",a,10,홍,1회차\n";
    const FileInterpretation fi = interpret(csv, {});
    ASSERT_TRUE(fi.roundDates.find("1회차")) << c.day;
    EXPECT_EQ(*fi.roundDates.find("1회차"), c.day);
  }
}

TEST(Interpret, ChoicesApplyInOrder) {
  InterpretOptions o;
  // The "#2" key moves only the second e row; the first stays unassigned and is still counted
  // below.
  o.assign["10회차|2025-03-10 20:00|e|50#2"] = "김철수";
  o.aliases["길동이"] = "홍길동";
  o.aliases["김철수"] = "대표 계정";
  o.rounds = std::vector<std::string>{"10회차"};
  o.exclude = {"김철수", "없는사람", " "};
  const FileInterpretation fi = interpret(kSeason, o);
  EXPECT_EQ(fi.unassigned[1].assignedTo, "김철수");
  // An alias onto a representative is reported here and not applied. 김철수 therefore keeps his own
  // name, which the exclusion needs in order to find his rows.
  EXPECT_EQ(*fi.skippedAliases.find("김철수"), "대표 계정");
  const MergedInto* m = fi.merged.find("홍길동");
  ASSERT_TRUE(m);
  EXPECT_EQ(m->names, std::vector<std::string>{"길동이"});
  EXPECT_EQ(m->units, 400);
  // 10회차 only; 김철수 (own row and the assigned one) excluded.
  EXPECT_EQ(fi.rowCount, 3);
  // 50 from the assigned row plus 70 from his own.
  EXPECT_EQ(fi.excluded.find("김철수")->units, 120);
  // An excluded name without rows is still reported with a zero count, whereas a blank name leaves
  // no entry.
  EXPECT_EQ(fi.excluded.find("없는사람")->count, 0);
  EXPECT_FALSE(fi.excluded.contains(""));
  ASSERT_EQ(fi.result.groups.size(), 2u);  // 홍길동 and the representative
  EXPECT_EQ(fi.rounds.size(), 2u);         // rounds list every round of the file
}

TEST(Interpret, TimestampsNormalise) {
  const std::pair<std::string, std::string> cases[] = {
      {"2025-03-01 21:05:00", "2025-03-01 21:05:00"},
      {"2025.3.1 9:05", "2025-03-01 09:05:00"},
      {"2025년 3월 1일 오후 9:05:07", "2025-03-01 09:05:07"},
      {"2025-03-01", "2025-03-01 00:00:00"},
      {"3/1 21:05", ""},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(normaliseTimestamp(in), out) << in;
}

TEST(Aliases, NormaliseMergeSplit) {
  Aliases a;
  a["a"] = "b";
  a["b"] = "a";
  a["c"] = "d";
  a["d"] = "e";
  a[" x "] = " x";
  const Aliases n = normaliseAliases(a);
  EXPECT_FALSE(n.contains("a"));
  EXPECT_FALSE(n.contains("b"));
  // Chains collapse to their end, so c → d → e is stored as c → e. Both names of a cycle are
  // dropped, and so is a name that equals its target once trimmed.
  EXPECT_EQ(*n.find("c"), "e");
  EXPECT_FALSE(n.contains("x"));

  Aliases m = mergeAlias(n, "e", "f");  // c and d follow e into f
  EXPECT_EQ(*m.find("c"), "f");
  EXPECT_EQ(*m.find("e"), "f");
  m = mergeAlias(m, "g", "c");          // into resolves through c → f
  EXPECT_EQ(*m.find("g"), "f");
  EXPECT_EQ(mergedInto(m, "f"), (std::vector<std::string>{"c", "d", "e", "g"}));
  EXPECT_FALSE(splitAlias(m, "g").contains("g"));
  EXPECT_EQ(mergeAlias(m, "", "f").size(), m.size());
}

TEST(Interpret, AccountDepositSuspicion) {
  // Row three has 입금 as its source but an ordinary nick and 1000, and is not suspected. Row four
  // has a nick equal to its source and 1050, but 투네이션 as the source, and is not suspected either.
  const std::tuple<std::string, std::string, int64_t, bool> cases[] = {
      {"계좌이체", "계좌이체", 1000, true},
      {"Bank", "홍", 1050, true},
      {"입금", "홍", 1000, false},
      {"투네이션", "투네이션", 1050, false},
  };
  for (const auto& [source, nick, amount, expected] : cases) {
    UnassignedEntry e;
    e.source = source;
    e.nick = nick;
    e.amount = amount;
    EXPECT_EQ(looksLikeAccountDeposit(e), expected) << source;
  }
}
