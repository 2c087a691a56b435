/*
 * Exercises hand-written bank accounts from free text to the strings a user reads. One line of
 * text is split into bank, number and holder; other tests feed such lines to the problem list, the
 * shared-account search and the masking. The bank lookup and the agency grouping are checked
 * beside them. The tests share no state, so their order does not matter.
 */
#include <gtest/gtest.h>

#include "core/engine/accounts.h"

using namespace tb::engine;

// A token with fewer than six digits still becomes the number when there is no longer one (12-34).
// Text without digits leaves the three parts empty, while a dotted line keeps its bank even though
// ok is false.
TEST(Accounts, ParsesDottedAndOneLineTexts) {
  struct Case {
    const char* text;
    const char* bank;
    const char* number;
    const char* holder;
    bool ok;
  } cases[] = {
      {"국민은행 · 123-456-789012 · 홍길동", "국민은행", "123-456-789012", "홍길동", true},
      {"신한 110-123-456789 홍길동", "신한", "110-123-456789", "홍길동", true},
      {"신한은행 홍길동", "", "", "", false},
      // The first token with six digits wins, so the leading groups become the bank.
      {"신한 110 123 456789 홍길동", "신한 110 123", "456789", "홍길동", true},
      {"우리 12-34 김", "우리", "12-34", "김", true},
      {"하나 · · ", "하나", "", "", false},
      {"", "", "", "", false},
  };
  for (const auto& c : cases) {
    ParsedAccount p = parseAccount(c.text);
    EXPECT_EQ(p.bank, c.bank) << c.text;
    EXPECT_EQ(p.number, c.number) << c.text;
    EXPECT_EQ(p.holder, c.holder) << c.text;
    EXPECT_EQ(p.ok, c.ok) << c.text;
  }
  EXPECT_EQ(formatAccount(" 국민은행", "1 ", "홍"), "국민은행 · 1 · 홍");
  // Blank parts give an empty string, not bare separators.
  EXPECT_EQ(formatAccount(" ", "", ""), "");
}

TEST(Accounts, FindsBanksByNameAndOtherNames) {
  struct Case {
    const char* text;
    const char* code;
  } cases[] = {{"국민 은행", "004"}, {"KB국민", "004"},  {"iM뱅크", "031"},   {"카카오", "090"},
               {"카카오뱅크", "090"}, {"K bank", "089"}, {"신용협동조합", "048"}, {"SC제일은행", "023"},
               {"없는은행", nullptr}, {"", nullptr}};
  for (const auto& c : cases) {
    const Bank* b = findBank(c.text);
    if (!c.code) {
      EXPECT_EQ(b, nullptr) << c.text;
    } else {
      ASSERT_NE(b, nullptr) << c.text;
      EXPECT_EQ(b->code, c.code) << c.text;
    }
  }
}

TEST(Accounts, ProblemsInOrder) {
  EXPECT_TRUE(accountProblems("").empty());
  EXPECT_TRUE(accountProblems("카카오뱅크 3333-01-2345678 김하나").empty());
  EXPECT_TRUE(accountProblems("국민 · 1234567890123456 · 김").empty());  // sixteen digits are fine
  // Nine digits are too few, while the sixteen above pass.
  auto nine = accountProblems("국민 · 123456789 · 김");
  ASSERT_EQ(nine.size(), 1u);
  EXPECT_EQ(nine[0].find("계좌번호가 9자리예요"), 0u);
  auto many = accountProblems("모름은행 · 12 · ");
  ASSERT_EQ(many.size(), 3u);
  EXPECT_EQ(many[0], "은행 이름을 알아보지 못했어요: 모름은행. 은행 코드 칸이 비어요");
  EXPECT_EQ(many[2], "예금주가 비어 있어요. 은행이 받는 분 이름과 맞춰 보지 못해요");
  // Unreadable text gives one message in place of a problem per part.
  auto unread = accountProblems("신한은행 홍길동");
  ASSERT_EQ(unread.size(), 1u);
  EXPECT_EQ(unread[0], "계좌를 읽지 못했어요. 은행 · 계좌번호를 나눠 적어 주세요 (적힌 내용: 신한은행 홍길동)");
}

TEST(Accounts, SharedAccountsKeysAndMasks) {
  // 가 and 나 match on bank and digits, although one writes 신한 with dashes and the other 신한은행
  // without. 다 has the same digits at another bank and stays out.
  auto shared = sharedAccounts({{"가", "신한 · 110-123-456789 · 가"},
                                {"나", "신한은행 110123456789 나"},
                                {"다", "국민 · 110-123-456789 · 다"},
                                {"라", "모름 · 1 · 라"}});
  ASSERT_EQ(shared.size(), 2u);
  EXPECT_EQ(*shared.find("가"), std::vector<std::string>{"나"});
  EXPECT_EQ(*shared.find("나"), std::vector<std::string>{"가"});
  EXPECT_TRUE(sameAccount("110-123.456 789", "110123456789"));
  // The kind is part of the key, so an agency and a person with the same name stay apart.
  EXPECT_NE(recipientKey("agency", "하나"), recipientKey("individual", "하나"));
  EXPECT_EQ(recipientKey("agency", "하나"), "엔터 · 하나");
  EXPECT_EQ(maskedAccount("국민 · 123-456-789012 · 김"), "국민은행 ···9012");
  EXPECT_EQ(maskedAccount("그냥 적은 글"), "적어 둔 계좌");
  EXPECT_EQ(maskedAccount(" · · 김"), "은행 없음 · 번호 없음");
  EXPECT_EQ(maskedAccount(""), "");
}

TEST(Accounts, GroupsBjsUnderRegisteredAgencies) {
  Rules rules;
  rules["가"].agency = " 엔터 ";
  rules["나"].agency = "미등록";
  // The agency in a rule is trimmed before the lookup, the repeated 엔터 gives one group, and 다,
  // which has no rule, stays an individual.
  auto g = groupByAgency({"가", "나", "다"}, rules, {"엔터", " ", "엔터"});
  EXPECT_EQ(g.individuals, (std::vector<std::string>{"나", "다"}));
  ASSERT_EQ(g.byAgency.size(), 1u);
  EXPECT_EQ(*g.byAgency.find("엔터"), std::vector<std::string>{"가"});
}
