// Reading single cells: amounts, BJ names with ranks and marks, donors.
#include <gtest/gtest.h>

#include "core/import/amount.h"
#include "core/import/names.h"

using namespace tb::import;

TEST(Cells, Amounts) {
  const std::pair<std::string, std::optional<int64_t>> cases[] = {
      {"1,000원", 1000},         {"₩ 1 000", 1000},          {"-500", -500},
      {"12.5", 12},              {"", std::nullopt},         {"abc", std::nullopt},
      {"-", std::nullopt},       {"\xC2\xA0" "2,500", 2500}, {"3\xE3\x80\x80" "00", 300},  // NBSP, ideographic space
      {"+5", std::nullopt},      {"7개", 7},                 {"99999999999999999999", std::nullopt},
      // Commas and ASCII spaces anywhere are left out before the sign and digits.
      {"- 5", -5},               {" 1, 2 3 ", 123},          {", -,7", -7},
      {"1-2", 1},                {"--5", std::nullopt},      {"-,", std::nullopt},
      // Digits and commas alone, read in one pass, against the long way.
      {"10,000", 10000},         {",5", 5},                  {"-,5", -5},
      {"1,,0", 10},              {"007", 7},                 {"5,x", 5},
      {"1000000000000000", 1000000000000000},                {"-1,000,000,000,000,000", -1000000000000000},
      {"1000000000000001", std::nullopt},                    {"1,000,000,000,000,001", std::nullopt},
      {",", std::nullopt},       {"0", 0},                   {"-0", 0},
      // Exponent forms are read exactly, or not at all: never the mantissa alone.
      {"1.5E+06", 1500000},      {"2E3", 2000},              {"-2.5e2", -250},
      {"1.50E1", 15},            {"1,234.5e1", 12345},       {"1.5E+06원", 1500000},
      {"₩ 3e4", 30000},          {"1e15", 1000000000000000}, {"0E999999999999", 0},
      {"1e+308", std::nullopt},  {"1e16", std::nullopt},     {"1.5E0", std::nullopt},
      {"1E-3", std::nullopt},    {"123456789012345678e-3", std::nullopt},
      {"2e", 2},                 {"1000(e-gift)", 1000},     {"7 e5", 700000},
  };
  for (const auto& [cell, expected] : cases) EXPECT_EQ(readAmount(cell), expected) << cell;
}

TEST(Cells, GroupCells) {
  struct Case {
    std::string cell;
    bool unassigned;
    std::string name, rank;
    bool mark;
  };
  const Case cases[] = {
      {"[크루] 홍길동 (대표)", false, "홍길동", "", true},
      {"(부장) 홍길동", false, "홍길동", "부장", false},
      {"(미지정)", true, "", "", false},
      {" 미지정 ", true, "", "", false},
      {"홍길동 ( 대표 bj )", false, "홍길동", "", true},
      {"(대표)", false, "", "", true},  // a rank needs a name after it
      {"ＡＢＣ  가나", false, "ABC 가나", "", false},  // NFKC and collapsed spaces
      {"(아주아주긴직급이름) 홍", false, "홍", "", false},
  };
  for (const auto& c : cases) {
    const GroupCell g = readGroupCell(c.cell);
    EXPECT_EQ(g.unassigned, c.unassigned) << c.cell;
    EXPECT_EQ(g.name, c.name) << c.cell;
    EXPECT_EQ(g.representativeMark, c.mark) << c.cell;
    EXPECT_EQ(g.rank, c.rank) << c.cell;
  }
}

TEST(Cells, Subjects) {
  const std::tuple<std::string, std::string, std::string> cases[] = {
      {"fan1(첫팬)", "fan1", "첫팬"},
      {" fan1 ( 첫 팬 ) ", "fan1", "첫 팬"},
      {"fan(a)(b)", "fan", "a)(b"},
      {"(닉만)", "(닉만)", ""},
      {"plain", "plain", ""},
      {"fan()", "fan()", ""},
      {"fan(a) x", "fan(a) x", ""},
      {"fan(a\nb)", "fan(a\nb)", ""},
      {"fan(a\u2028b)", "fan(a\u2028b)", ""},
      {"fan(\u00a0별\u00a0)\u3000", "fan", "별"},
      {"a\nb(c)", "a\nb", "c"},
  };
  for (const auto& [cell, id, nick] : cases) {
    const auto s = splitSubject(cell);
    EXPECT_EQ(s.id, id) << cell;
    EXPECT_EQ(s.nick, nick) << cell;
  }
}
