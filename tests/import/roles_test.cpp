// Column roles: known layouts, expression rules and their order, role
// changes and the sentence that explains a mapping.
#include <gtest/gtest.h>

#include "core/import/roles.h"

using namespace tb::import;

namespace {

std::vector<std::pair<std::string, std::string>> named(const RoleMapping& m) {
  std::vector<std::pair<std::string, std::string>> out;
  for (const auto& [h, r] : m) out.emplace_back(h, std::string(roleName(r)));
  return out;
}

using Pairs = std::vector<std::pair<std::string, std::string>>;

}  // namespace

TEST(Roles, DetectsLayoutsAndRules) {
  struct Case {
    std::vector<std::string> headers;
    Pairs expected;
  };
  const Case cases[] = {
      // The panda layout, round column included.
      {{"후원시간", "후원 아이디(닉네임)", "후원하트", "참여BJ", "하트점수", "기여도", "기타", "회차"},
       {{"후원시간", "timestamp"}, {"후원 아이디(닉네임)", "subject"}, {"후원하트", "amount"}, {"참여BJ", "group"},
        {"하트점수", "score"}, {"기여도", "amount2"}, {"기타", "passthrough"}, {"회차", "passthrough"}}},
      // One unknown header: expression rules, score first so 하트점수 is not the amount.
      {{"후원시간", "후원 아이디(닉네임)", "하트점수", "후원하트", "참여BJ", "기타", "비고"},
       {{"후원시간", "timestamp"}, {"후원 아이디(닉네임)", "subject"}, {"하트점수", "score"}, {"후원하트", "amount"},
        {"참여BJ", "group"}, {"기타", "passthrough"}, {"비고", "passthrough"}}},
      // A taken role falls through to passthrough.
      {{"날짜", "닉네임", "아이디", "금액"},
       {{"날짜", "passthrough"}, {"닉네임", "subject"}, {"아이디", "passthrough"}, {"금액", "amount"}}},
      // Trimmed headers; "ID" only as a word; source words.
      {{" BJ ", "user id", "ideal", "결제 수단", "Date"},
       {{"BJ", "group"}, {"user id", "subject"}, {"ideal", "passthrough"}, {"결제 수단", "source"}, {"Date", "timestamp"}}},
      // Only the round column is no layout at all.
      {{"회차"}, {{"회차", "passthrough"}}},
  };
  for (const auto& c : cases) EXPECT_EQ(named(detectRoles(c.headers)), c.expected) << c.headers[0];
}

TEST(Roles, WeflabAndStreamDonateLayouts) {
  auto w = detectRoles({"구분", "아이디", "닉네임", "스트리머", "종류", "개수", "기여도", "배수", "등록", "시간"});
  EXPECT_EQ(roleOf(w, "닉네임"), Role::passthrough);
  EXPECT_EQ(roleOf(w, "종류"), Role::source);
  auto s = detectRoles({"일시", "플랫폼", "후원자", "후원자계정", "금액", "부호", "BJ"});
  EXPECT_EQ(roleOf(s, "BJ"), Role::group);
  EXPECT_EQ(roleOf(s, "후원자계정"), Role::passthrough);
}

TEST(Roles, SetRoleMovesAnExclusiveRole) {
  RoleMapping m = detectRoles({"금액", "하트", "메모"});
  m = setRole(m, "하트", Role::amount);
  EXPECT_EQ(roleOf(m, "금액"), Role::passthrough);
  EXPECT_EQ(roleOf(m, "하트"), Role::amount);
  // Passthrough may be held by many headers.
  m = setRole(m, "하트", Role::passthrough);
  EXPECT_EQ(roleOf(m, "메모"), Role::passthrough);
  EXPECT_EQ(roleOf(m, "없는 칸"), Role::ignore);
}

TEST(Roles, MappingSummary) {
  struct Case {
    std::vector<std::string> headers;
    std::string expected;
  };
  const Case cases[] = {
      {{"참여BJ", "후원하트", "기여도", "출처"},
       "「참여BJ」별로 나눠서, 후원자마다 후원하트와 기여도를 집계해요. 「출처」 칸으로 계좌 · 투네이션 같은 출처도 나눠요."},
      {{"아이디", "후원하트"}, "후원자마다 후원하트를 집계해요."},
      {{"아이디", "메모"}, "후원자마다 금액을 집계해요."},
  };
  for (const auto& c : cases) EXPECT_EQ(mappingSummary(detectRoles(c.headers)), c.expected);
}

TEST(Roles, CoreColumnsFirstHolderWins) {
  const auto core = coreColumns({"메모", "참여BJ", "후원 아이디", "후원하트", "시간"});
  EXPECT_EQ(core.group, 1u);
  EXPECT_EQ(core.subject, 2u);
  EXPECT_EQ(core.amount, 3u);
  EXPECT_EQ(core.timestamp, 4u);
  EXPECT_FALSE(core.source.has_value());
}
