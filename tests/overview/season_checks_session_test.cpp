// The season checks of a real session whose representative rows are left out
// of the table: the "표 밖" amount (14,000 won) holds both those rows (4,000)
// and the unowned donations (10,000). Matching amounts would miss the
// unowned donations; passed explicitly, each gets its own check.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../common/core_calls.h"
#include "core/api/api.h"
#include "core/base/json.h"

namespace {

using tb::Json;

std::string fixture(const std::string& name) { return tb::testing::fixtureText("session/" + name); }

Json call(const std::string& command, const Json& args) { return tb::testing::callValue(command, args); }

std::vector<std::string> briefly(const Json& checks) {
  std::vector<std::string> out;
  for (const auto& c : checks) out.push_back(c["type"].get<std::string>() + ":" + std::to_string(c["amount"].get<int64_t>()));
  return out;
}

TEST(SessionChecks, UnownedDonationsBesideRepresentativeRows) {
  Json files = Json::array();
  for (const char* name : {"봄시즌 3회차.csv", "봄시즌 4회차.csv"}) files.push_back(Json{{"name", name}, {"text", fixture(name)}});
  const Json state{{"v", 2},
                   {"enabled", true},
                   {"config", {{"season", "봄시즌"}, {"platform", "panda"}, {"unitKrw", 100}, {"defaultRatePct", 60}, {"companyNetPct", 70}}}};
  const int64_t s = call("session.open", Json{{"files", files}, {"state", state}, {"choices", {{"includeRepresentative", false}}}})["session"];

  const Json first = call("analysis.checks", Json{{"session", s}});
  EXPECT_EQ(briefly(first["checks"]),
            (std::vector<std::string>{"미지정후원:10000", "집계제외:4000", "계좌없음:27000", "계좌없음:12000", "계좌없음:6000",
                                      "세금확인:27000", "세금확인:12000", "세금확인:6000"}));
  EXPECT_EQ(first["checks"][0]["note"], "주인 없는 후원 2건 · 10,000원을 누구 것인지 아직 안 정해서 회사 몫으로 뒀어요");
  EXPECT_EQ(first["checks"][1]["note"], "대표 계정 후원 등 4,000원이 BJ 표에 없어요. 매출에는 넣었어요");

  std::vector<std::string> entries;
  for (const auto& e : first["entries"])
    entries.push_back(e["type"].get<std::string>() + "|" + e["name"].get<std::string>() + "|" +
                      e["acts"][0]["kind"].get<std::string>() + ":" + e["acts"][0]["target"].get<std::string>());
  EXPECT_EQ(entries, (std::vector<std::string>{"계좌 없음|홍길동, 김철수, 박영희|sheet:홍길동", "주인 없는 후원||step:unassigned",
                                               "표 밖 후원||step:unassigned", "세금 확인|홍길동, 김철수, 박영희|step:tax"}));

  // Once the operator has looked at the unowned donations, only the rest stays.
  call("session.edit", Json{{"session", s}, {"edit", {{"op", "markAnswered"}, {"step", "unassigned"}}}});
  EXPECT_EQ(briefly(call("analysis.checks", Json{{"session", s}})["checks"])[0], "집계제외:4000");
  call("session.close", Json{{"session", s}});
}

}  // namespace
