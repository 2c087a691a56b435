// Round names, their order, rounds and dates in file names, season names,
// round ranks and presets.
#include <gtest/gtest.h>

#include "core/import/import_files.h"
#include "core/import/presets.h"
#include "core/import/round_ranks.h"
#include "core/import/rounds.h"
#include "core/import/season_name.h"

using namespace tb::import;

TEST(Rounds, Normalise) {
  // Leading zeros go and 화 becomes 회차. Text beyond a bare round, as in "3회차 재방" or "시즌 3", leaves
  // the name as it is.
  const std::pair<std::string, std::string> cases[] = {
      {"제3회", "3회차"}, {"3", "3회차"},     {"03차", "3회차"},     {"Round 3", "3회차"},
      {"EP.3", "3회차"},  {" 12화 ", "12회차"}, {"3회차 재방", "3회차 재방"}, {"시즌 3", "시즌 3"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(normaliseRound(in), out) << in;
}

TEST(Rounds, Order) {
  // Rounds sort by number and not as text, so 2 comes before 10. A plain round precedes the same
  // number with a suffix, names without a number follow, and the empty name is last.
  EXPECT_EQ(orderRounds({"", "10회차", "특집", "2회차", "2회차 재방", "1화"}),
            (std::vector<std::string>{"1화", "2회차", "2회차 재방", "10회차", "특집", ""}));
}

TEST(Rounds, FromFileNames) {
  // 화 is kept here, unlike in normaliseRound. "12화면" does not count because the word goes on after
  // 화, nor does the four-digit "1234화".
  const std::pair<std::string, std::string> cases[] = {
      {"3회차 후원내역.csv", "3회차"},      {"봄시즌_007 회차.csv", "7회차"}, {"무대 12화.csv", "12화"},
      {"12화면.csv", ""},                  {"1234화.csv", ""},               {"후원내역.csv", ""},
  };
  for (const auto& [name, round] : cases) EXPECT_EQ(roundOfFileName(name), round) << name;

  // The second digit run has month 13 and is no date. Of the two valid runs the later one, which
  // also carries a time, is taken, and the bracketed text becomes the tag.
  auto d = dateOfFileName("후원_20250301_20251399_202503081905(2부).csv");
  ASSERT_TRUE(d);
  EXPECT_EQ(dateLabel(*d), "2025년 3월 8일 19시 05분");
  EXPECT_EQ(d->tag, "2부");
  EXPECT_FALSE(dateOfFileName("2025031.csv"));
}

TEST(Rounds, FileRoundsOfAnImport) {
  // Results keep the order of the input. A name with neither round nor date is numbered by its
  // position, so c.csv in third place gives "파일 3".
  EXPECT_EQ(fileRounds({"a_20250308.csv", "b_20250301.csv", "c.csv", "5회차.csv"}),
            (std::vector<std::string>{"2025년 3월 8일 파일", "2025년 3월 1일 파일", "파일 3", "5회차"}));
  // Equal labels are numbered in file name order.
  EXPECT_EQ(fileRounds({"z_20250301.csv", "a_20250301.csv"}),
            (std::vector<std::string>{"2025년 3월 1일 파일 · 2", "2025년 3월 1일 파일"}));
  // A single file that has only a date gets an empty round.
  EXPECT_EQ(fileRounds({"후원_20250301.csv"}), std::vector<std::string>{""});
}

TEST(Rounds, SeasonNames) {
  // Dates, rounds, copy numbers and general words such as 후원내역 are removed. If nothing is left, as
  // in the first case, the year and month of the date make the name. A range like 20250301~0308
  // goes as a whole, so no stray 0308 remains.
  const std::pair<std::string, std::string> cases[] = {
      {"후원내역_20250301_1900.csv", "2025년 3월 시즌"},
      {"봄시즌 3회차.csv", "봄시즌"},
      {"여름_시즌-정산 (2).xlsx", "여름 시즌 정산"},
      {"가을시즌 후원 리스트 2025-09-01 백업.csv", "가을시즌"},
      {"겨울시즌_20251201_결승.csv", "겨울시즌 결승"},
      {"abcdefghijklmnopqrstu_123_봄시즌.csv", "봄시즌"},
      {"방송_20250301~0308.csv", "2025년 3월 시즌"},
      {"봄 결승_20250301~0308 정리.csv", "봄 결승 정리"},
  };
  for (const auto& [name, season] : cases) EXPECT_EQ(seasonName(name), season) << name;
}

TEST(Rounds, RanksMergeFileAndManual) {
  RankLabels file, manual;
  file["1회차"]["홍길동"] = "부장";
  file["1회차"]["길동이"] = "과장";
  file["1회차"]["김철수"] = "대리";
  file["2회차"]["홍길동"] = "사원";
  // setManualRank returns the changed labels, so its result must be assigned. A blank rank is not
  // ignored: it removes the file's 대리 for 김철수.
  manual = setManualRank(manual, "1회차", "김철수", "  ");
  manual = setManualRank(manual, "1회차", "이영희", " 팀장 ");
  Aliases aliases;
  aliases["길동이"] = "홍길동";
  // The manual rank of 이영희 moves to 박민수 through this alias, and the exclusion then removes it.
  // This shows that exclusions match names after aliases.
  aliases["이영희"] = "박민수";
  const RankLabels r = roundRanks(file, manual, std::vector<std::string>{"1회차"}, aliases, {"박민수"});
  ASSERT_EQ(r.size(), 1u);
  const auto& first = *r.find("1회차");
  EXPECT_EQ(*first.find("홍길동"), "부장");  // the alias does not overwrite an own entry
  EXPECT_FALSE(first.contains("김철수"));    // cleared by hand
  EXPECT_FALSE(first.contains("박민수"));    // excluded
}

TEST(Rounds, Presets) {
  auto saved = savePreset({}, "우리 방송 양식 이름이 아주 길어요", {});
  ASSERT_EQ(saved.size(), 1u);
  // The id drops the spaces and keeps twelve characters of the name, so the final 어요 is cut.
  EXPECT_EQ(saved[0].id, "u1-우리방송양식이름이아주길");
  saved.push_back({"panda", "내 팬더", {}});
  const auto list = presetList(saved);
  ASSERT_EQ(list.size(), 4u);
  EXPECT_EQ(list[0].id, "weflab");
  EXPECT_EQ(list[3].name, "내 팬더");
}
