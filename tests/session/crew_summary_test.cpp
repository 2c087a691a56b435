// My page's reading of every workspace through the command the page calls:
// the card figures and texts (rules missing an account or a rate, the last
// final, agency links measured from today's start in UTC, the pay date's
// deadline), the records table in its order with every column's text, and a
// stored state that cannot be read leaving its crew empty.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/api/api.h"
#include "core/engine/calendar_date.h"

namespace {

using tb::Json;

Json crews(const Json& args) {
  std::vector<uint8_t> bytes;
  Json reply = Json::parse(tb::api::call("workspaces.crews", args.dump(), {}, bytes, nullptr));
  EXPECT_TRUE(reply["ok"].get<bool>()) << reply.dump();
  return reply["value"];
}

Json finalOf(const std::string& season, const std::string& on, int64_t total, Json transfers, Json extra = Json::object()) {
  Json f{{"season", season},
         {"on", on},
         {"rows", Json::object()},
         {"transfers", std::move(transfers)},
         {"transferTotal", total},
         {"keyed", true},
         {"summary", {{"platform", "panda"}, {"revenueGrossKrw", 2000000}, {"companyReceiptKrw", 1000000},
                      {"payoutKrw", 700000}, {"agencyFeeKrw", 0}, {"expenseKrw", 0}, {"profitKrw", 123400},
                      {"bjCount", 2}}}};
  f.update(extra);
  return f;
}

Json mark(int64_t amount, bool returned = false) {
  Json m{{"amount", amount}, {"on", "2027-01-02"}, {"keyed", true}};
  if (returned) m["returned"] = "2027-01-03";
  return m;
}

// A crew with three rules (one without account or agency, two without a rate),
// finals of two seasons on the same day, marks and holds, three links and a pay date.
Json busyState() {
  return Json{
      {"v", 2},
      {"enabled", true},
      {"config", {{"season", "겨울 시즌"}, {"platform", "panda"}, {"payDate", "2027-01-05"}}},
      {"rules",
       {{"가람", {{"ratePct", 50}, {"account", "신한 · 110-1 · 가람"}}}, {"나래", {{"agency", "달엔터"}}}, {"다솜", Json::object()}}},
      {"finals",
       {{"가을 시즌", finalOf("가을 시즌", "2026-12-20", 900000, {{"가람", 500000}, {"엔터 · 달엔터", 400000}})},
        {"겨울 시즌 · 2회차", finalOf("겨울 시즌", "2026-12-20", 1250000, {{"가람", 1000000}, {"엔터 · 달엔터", 250000}, {"다솜", 0}},
                                     {{"excluded", {"다솜", "라온"}}})},
        {"겨울 시즌 · 10회차", finalOf("겨울 시즌", "2026-12-28", 50000, {{"가람", 50000}})}}},
      {"paid",
       {{"겨울 시즌 · 2회차", {{"가람", mark(1000000)}, {"엔터 · 달엔터", mark(250000, true)}}},
        {"봄 시즌 · 1회차", {{"가람", mark(1)}}},
        {"봄 시즌 · 3회차", {{"가람", mark(2)}}}}},
      {"holds", Json::parse(R"({"봄 시즌 · 3회차": {"나래": {"reason": "계좌 확인 중", "on": "2027-01-02"}}})")},
      {"shareLinks",
       Json::array({
           {{"id", "l1"}, {"agency", "달엔터"}, {"linkKey", "k"}, {"createdAt", "2026-12-01T00:00:00Z"}, {"expiresAt", "2027-01-03T00:00:00.000Z"}},
           {{"id", "l2"}, {"agency", "달엔터"}, {"linkKey", "k"}, {"createdAt", "2026-12-01T00:00:00Z"}, {"expiresAt", "2027-01-03T08:59:00+09:00"}},
           {{"id", "l3"}, {"agency", "별엔터"}, {"linkKey", "k"}, {"createdAt", "2026-12-01T00:00:00Z"}, {"expiresAt", "2027-01-09T00:00:00Z"}},
           {{"id", "l4"}, {"agency", "해엔터"}, {"linkKey", "k"}, {"createdAt", "2026-12-01T00:00:00Z"}, {"expiresAt", "2027-01-09T00:00:01Z"}},
       })},
  };
}

Json metaWith(const Json& others) {
  return Json{{"active", "main"},
              {"list", Json::array({{{"id", "main"}, {"name", "기본"}}, {{"id", "b"}, {"name", "B팀"}}, {{"id", "c"}, {"name", "C팀"}}})},
              {"others", others}};
}

TEST(CrewSummary, CardFiguresAndTexts) {
  const Json value = crews({{"meta", metaWith({{"b", busyState().dump()}})}, {"payout", ""}, {"today", "2027-01-03"}});
  ASSERT_EQ(value["crews"].size(), 3u);
  const Json& b = value["crews"][1];
  EXPECT_EQ(b["name"], "B팀");
  EXPECT_FALSE(b["active"].get<bool>());
  const Json& s = b["summary"];
  EXPECT_EQ(s["bjs"], 3);
  EXPECT_EQ(s["noAccount"], 1);  // 나래 has an agency, 가람 an account
  EXPECT_EQ(s["noRate"], 2);
  EXPECT_EQ(s["finals"], 3);
  // The latest date wins; the same date goes to the season named later.
  EXPECT_EQ(s["lastFinal"]["period"], "겨울 시즌 · 10회차");
  // Links: l1 ends exactly at today's start and l2 is the same moment written in +09:00 (both closed);
  // l3 ends six days after it (soon), l4 a second later (open, not soon).
  EXPECT_EQ(s["openLinks"], 2);
  EXPECT_EQ(s["soonLinks"], 1);
  EXPECT_EQ(s["nextPay"]["tone"], "warn");
  EXPECT_EQ(s["nextPay"]["deadline"], "D-2");
  const Json& t = s["text"];
  EXPECT_EQ(t["platformSeason"], "팬더티비 · 겨울 시즌");
  EXPECT_EQ(t["bjs"], "3명");
  EXPECT_EQ(t["noAccount"], "계좌 없음 1");
  EXPECT_EQ(t["noRate"], "지급률 미정 2");
  EXPECT_EQ(t["nextPay"], "1월 5일 (화)");
  EXPECT_EQ(t["lastFinal"], "12/28 · 50,000원");
  EXPECT_EQ(t["links"], "2개 열림");
  EXPECT_EQ(t["soonLinks"], "곧 끝남 1");

  // A workspace never opened reads as the default state, with every "not yet" text.
  const Json& c = value["crews"][2]["summary"]["text"];
  EXPECT_EQ(c["platformSeason"], "플랫폼 고르기 전 · 시즌 이름 정하기 전");
  EXPECT_EQ(c["nextPay"], "정하기 전");
  EXPECT_EQ(c["lastFinal"], "아직 없음");
  EXPECT_EQ(c["links"], "없음");
  EXPECT_EQ(c["noAccount"], "");
  EXPECT_EQ(value["crews"][2]["records"].size(), 0u);
}

TEST(CrewSummary, DefaultRateSilencesNoRateAndPayToneFollowsTheDays) {
  struct Case {
    std::string today, tone, deadline;
  } cases[] = {
      {"2027-01-02", "", "D-3"},
      {"2027-01-03", "warn", "D-2"},
      {"2027-01-05", "warn", "D-DAY"},
      {"2027-01-06", "danger", "1일 지남"},
  };
  Json state = busyState();
  state["config"]["defaultRatePct"] = 40;
  for (const auto& c : cases) {
    const Json s = crews({{"meta", metaWith(Json::object())}, {"payout", state.dump()}, {"today", c.today}})["crews"][0]["summary"];
    EXPECT_EQ(s["noRate"], 0) << c.today;
    EXPECT_EQ(s["nextPay"]["tone"], c.tone) << c.today;
    EXPECT_EQ(s["nextPay"]["deadline"], c.deadline) << c.today;
  }
}

TEST(CrewSummary, RecordsInOrderWithEveryColumn) {
  const Json value = crews({{"meta", metaWith(Json::object())}, {"payout", busyState().dump()}, {"today", "2027-01-03"}});
  const Json& records = value["crews"][0]["records"];
  std::vector<std::string> periods;
  for (const auto& r : records) periods.push_back(r["period"].get<std::string>());
  // Without a final first (3회차 before 1회차: numeric, descending), then the newest final,
  // then the same date by key descending.
  EXPECT_EQ(periods, (std::vector<std::string>{"봄 시즌 · 3회차", "봄 시즌 · 1회차", "겨울 시즌 · 10회차", "겨울 시즌 · 2회차", "가을 시즌"}));
  const Json& open = records[0];
  EXPECT_FALSE(open["final"].get<bool>());
  EXPECT_EQ(open["on"], "확정 전");
  EXPECT_EQ(open["transferTotal"], "");
  EXPECT_EQ(open["paid"], "1곳");
  EXPECT_EQ(open["held"], "1곳");
  EXPECT_EQ(open["returned"], "");
  EXPECT_EQ(open["margin"], "");
  const Json& second = records[3];
  EXPECT_TRUE(second["final"].get<bool>());
  EXPECT_EQ(second["excluded"], "뺀 출연자 다솜 · 라온");
  EXPECT_EQ(second["on"], "12/20");
  EXPECT_EQ(second["transferTotal"], "1,250,000원");
  EXPECT_EQ(second["paid"], "1 / 2곳");  // the returned mark is not paid; a zero transfer is no payee
  EXPECT_EQ(second["returned"], "1곳");
  EXPECT_EQ(second["margin"], "12.3%");
  EXPECT_EQ(records[4]["excluded"], "");
}

TEST(CrewSummary, UnreadableStoredStateLeavesTheCrewEmpty) {
  const Json value = crews({{"meta", metaWith({{"b", "{\"v\":2,"}})}, {"payout", busyState().dump()}, {"today", "2027-01-03"}});
  const Json& b = value["crews"][1];
  EXPECT_TRUE(b["summary"].is_null());
  EXPECT_EQ(b["records"].size(), 0u);
  EXPECT_EQ(b["problem"], "「B팀」 설정을 읽지 못했어요. 크루 창에서 이 크루를 열어 다시 저장해 주세요.");
  EXPECT_FALSE(value["crews"][0]["summary"].is_null());
}

TEST(CrewSummary, HoldsSettings) {
  const Json oneEmpty{{"active", "main"}, {"list", Json::array({{{"id", "main"}, {"name", "기본"}}})}, {"others", Json::object()}};
  struct Case {
    Json meta;
    std::string payout;
    bool holds;
  } cases[] = {
      {oneEmpty, "", false},
      {oneEmpty, R"({"v":2,"config":{"season":"봄"}})", true},
      {oneEmpty, R"({"v":2,"config":{"payDate":"2027-01-05"}})", true},
      {oneEmpty, R"({"v":2,"rules":{"가람":{}}})", true},
      {metaWith(Json::object()), "", true},  // a second workspace is work too
  };
  for (const auto& c : cases)
    EXPECT_EQ(crews({{"meta", c.meta}, {"payout", c.payout}, {"today", "2027-01-03"}})["holdsSettings"], c.holds) << c.payout;
}

}  // namespace
