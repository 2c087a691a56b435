// The season checks adapter: unread rows first, the settlement's checks with
// the unassigned donations told apart from the rest outside the table (given
// explicitly, never guessed from an equal amount), then held payments.
#include <gtest/gtest.h>

#include "core/analysis/season_checks.h"

namespace {

using tb::analysis::Holds;
using tb::analysis::seasonChecks;
using tb::analysis::UnassignedInfo;
using tb::engine::Check;
using tb::engine::Recipient;
using tb::engine::SettlementResult;

constexpr const char* kUnread =
    "금액 칸을 읽지 못한 후원 2줄(음수 · 숫자 아님)을 계산에서 뺐어요. 원본 파일에서 그 줄을 확인해 주세요";
constexpr const char* kNotUnit =
    "하트 단위(100원)로 나누어떨어지지 않는 팬더티비 후원 1줄을 어림하지 않고 뺐어요. 원본 파일에서 그 줄을 확인해 주세요";

SettlementResult withOutside(int64_t amount) {
  SettlementResult r;
  r.checks.push_back({"지급음수", "마루", -30000, "공제가 지급액보다 커서 30,000원을 돌려받아야 해요"});
  r.checks.push_back({"집계제외", "(표 밖)", amount, "후원 150개이 BJ 표에 없어요(대표·미지정 포함 설정). 매출에는 넣었어요"});
  return r;
}

std::vector<std::string> typesOf(const std::vector<Check>& checks) {
  std::vector<std::string> out;
  for (const auto& c : checks) out.push_back(c.type + ":" + std::to_string(c.amount));
  return out;
}

TEST(SeasonChecks, UnreadRowsComeFirst) {
  const auto checks = seasonChecks(withOutside(0), {}, {}, {2, 1});
  ASSERT_GE(checks.size(), 2u);
  EXPECT_EQ(checks[0].type, "읽지못한줄");
  EXPECT_EQ(checks[0].note, kUnread);
  EXPECT_EQ(checks[0].name, "");
  EXPECT_EQ(checks[1].note, kNotUnit);
  EXPECT_EQ(checks[2].type, "지급음수");
}

// Representative rows (10,000 won) and unowned donations (5,000 won) both sit
// outside the table: the amount matches neither, yet both are told apart.
TEST(SeasonChecks, UnassignedDonationsAreToldApartFromTheRestOutsideTheTable) {
  struct Case {
    const char* what;
    int64_t outside;
    UnassignedInfo unassigned;
    std::vector<std::string> types;
  };
  const Case cases[] = {
      {"representative and unowned", 15000, {2, 5000, false}, {"지급음수:-30000", "미지정후원:5000", "집계제외:10000"}},
      {"answered: only the rest", 15000, {2, 5000, true}, {"지급음수:-30000", "집계제외:10000"}},
      {"only unowned donations", 5000, {2, 5000, false}, {"지급음수:-30000", "미지정후원:5000"}},
      {"only unowned, answered", 5000, {2, 5000, true}, {"지급음수:-30000"}},
      // An equal amount is not taken for unowned donations when there are none.
      {"no unowned donations", 5000, {0, 0, false}, {"지급음수:-30000", "집계제외:5000"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto checks = seasonChecks(withOutside(c.outside), {}, c.unassigned, {});
    EXPECT_EQ(typesOf(checks), c.types);
    for (const auto& check : checks) {
      if (check.type == "미지정후원") {
        EXPECT_EQ(check.name, "");
        EXPECT_EQ(check.note, "주인 없는 후원 2건 · 5,000원을 누구 것인지 아직 안 정해서 회사 몫으로 뒀어요");
      }
      if (check.type == "집계제외") {
        EXPECT_EQ(check.note, "대표 계정 후원 등 " + std::string(check.amount == 10000 ? "10,000원" : "5,000원") +
                                  "이 BJ 표에 없어요. 매출에는 넣었어요");
      }
    }
  }
}

// With the unassigned group in the table its row carries the engine's own check.
TEST(SeasonChecks, UnassignedGroupInTheTableAddsNothing) {
  SettlementResult r = withOutside(10000);
  tb::engine::PayoutRow row;
  row.name = "(미지정)";
  row.isUnassigned = true;
  r.rows.push_back(row);
  r.checks.push_back({"미지정후원", "(미지정)", 5000, "참여 BJ가 비어 있는 후원이에요. 지급 대상을 정해 주세요"});
  const auto checks = seasonChecks(r, {}, {2, 5000, false}, {});
  EXPECT_EQ(typesOf(checks), (std::vector<std::string>{"지급음수:-30000", "집계제외:10000", "미지정후원:5000"}));
}

TEST(SeasonChecks, HeldRecipientsByTheirKey) {
  SettlementResult r;
  auto recipient = [](const char* name, const char* kind, int64_t transfer) {
    Recipient x;
    x.name = name;
    x.kind = kind;
    x.transferKrw = transfer;
    return x;
  };
  r.recipients = {recipient("가람", "individual", 600000), recipient("달엔터", "agency", 125000),
                  recipient("별", "agency", 55000), recipient("마루", "individual", -30000)};
  Holds holds;
  holds["가람"] = {"계좌 확인 중", "2025-04-01"};
  holds["엔터 · 달엔터"] = {"예금주 다름", "2025-04-01"};
  holds["별"] = {"기타", "2025-04-01"};    // the person's key, not the agency's
  holds["마루"] = {"기타", "2025-04-01"};  // nothing to transfer
  const auto checks = seasonChecks(r, holds, {}, {});
  ASSERT_EQ(checks.size(), 2u);
  EXPECT_EQ(checks[0].type, "지급보류");
  EXPECT_EQ(checks[0].name, "가람");
  EXPECT_EQ(checks[0].amount, 600000);
  EXPECT_EQ(checks[0].note, "600,000원을 보류했어요 (계좌 확인 중). 은행 대량이체 파일에서 뺐어요");
  EXPECT_EQ(checks[1].name, "달엔터");
  EXPECT_EQ(checks[1].note, "125,000원을 보류했어요 (예금주 다름). 은행 대량이체 파일에서 뺐어요");
}

}  // namespace
