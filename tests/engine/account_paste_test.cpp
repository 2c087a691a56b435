// Pasted account lists: how a line is cut into name, account and business
// number (tabs, commas, spaces, with and without a header), how a name finds
// its agency or BJ, the status each line gets, and what applying writes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../common/core_calls.h"
#include "core/engine/account_paste.h"

namespace {

using namespace tb::engine;
using tb::Json;

const std::vector<PasteTarget> kTargets{
    {"agency", "달엔터", "국민 · 123-456-789012 · 달엔터", "123-45-67890"},
    {"agency", "별", "", ""},
    {"bj", "별", "", ""},
    {"bj", "가람", "신한 · 110-111-000001 · 가람", ""},
    {"bj", "하랑 (서브)", "", ""},
    {"bj", "큰별", "", ""},
};

PasteLine only(const std::string& text, const OrderedMap<std::string>& aliases = {}) {
  auto lines = readAccountPaste(text, kTargets, aliases);
  EXPECT_EQ(lines.size(), 1u) << text;
  return lines.empty() ? PasteLine{} : lines[0];
}

TEST(AccountPaste, CutsLinesIntoNameAccountAndBusinessNumber) {
  struct Case {
    std::string text, name, account, bizNo;
    const char* status;
  } cases[] = {
      // Spaces without a header: name, bank, number and holder.
      {"큰별 국민은행 123-456-789012 김큰별", "큰별", "국민은행 · 123-456-789012 · 김큰별", "", "new"},
      {"큰별\t국민\t123456789012\t김큰별\t123-45-67890", "큰별", "국민 · 123456789012 · 김큰별", "123-45-67890", "new"},
      // The business number first, then bank and number.
      {"큰별,1234567890,국민,123456789012,김큰별", "큰별", "국민 · 123456789012 · 김큰별", "1234567890", "new"},
      // One cell holding the whole account.
      {"큰별\t국민은행 123-456-789012 김큰별", "큰별", "국민은행 · 123-456-789012 · 김큰별", "", "new"},
      // Same digits, bank and holder, written otherwise: nothing to change.
      {"가람, 신한, 110111000001, 가람", "가람", "신한 · 110111000001 · 가람", "", "same"},
      {"가람 국민 123-456-789012 가람", "가람", "국민 · 123-456-789012 · 가람", "", "changed"},
      {"큰별 나중에 알려줌", "큰별", "나중에 알려줌", "", "unreadable"},
      {"큰별", "큰별", "", "", "unreadable"},
      {"누구 국민 123-456-789012 누구", "누구", "국민 · 123-456-789012 · 누구", "", "notFound"},
      // Cleaned names match: brackets, spaces and case aside.
      {"하랑(서브) 국민 123-456-789012 하랑", "하랑(서브)", "국민 · 123-456-789012 · 하랑", "", "new"},
      // An agency and a BJ of one name: not applied to either.
      {"별 국민 123-456-789012 별", "별", "국민 · 123-456-789012 · 별", "", "ambiguous"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    PasteLine l = only(c.text);
    EXPECT_EQ(l.name, c.name);
    EXPECT_EQ(l.account, c.account);
    EXPECT_EQ(l.bizNo, c.bizNo);
    EXPECT_STREQ(statusId(l.status), c.status);
  }
}

TEST(AccountPaste, HeaderLineNamesTheColumns) {
  const std::string text =
      "\n받는 분\t예금주\t은행\t계좌번호\t사업자번호\n"
      "큰별\t김큰별\t국민\t123-456-789012\t\n"
      "\n"
      "달엔터\t달엔터\t국민\t123-456-789012\t987-65-43210\n";
  auto lines = readAccountPaste(text, kTargets, {});
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].line, 3u);
  EXPECT_EQ(lines[0].account, "국민 · 123-456-789012 · 김큰별");
  EXPECT_EQ(lines[1].line, 5u);
  EXPECT_STREQ(statusId(lines[1].status), "changed");  // the business number differs
  // A first line with a four-digit run is data, not a header.
  auto data = readAccountPaste("은행 1234 계좌\n", kTargets, {});
  ASSERT_EQ(data.size(), 1u);
  EXPECT_EQ(data[0].name, "은행");
}

TEST(AccountPaste, AliasLeadsToTheMergedTarget) {
  OrderedMap<std::string> aliases;
  aliases["큰 별 님"] = "큰별";
  PasteLine l = only("큰별님 국민 123-456-789012 김큰별", aliases);
  ASSERT_TRUE(l.target);
  EXPECT_EQ(kTargets[*l.target].name, "큰별");
}

// The last line naming a target decides; ambiguous and unchanged lines write nothing.
TEST(AccountPaste, ApplyingTakesTheLastLineOfEachTarget) {
  PayoutState state;
  state.config.agencies = {{"달엔터", 1000, "none", "국민 · 123-456-789012 · 달엔터", "123-45-67890", {}, {}},
                           {"별", 2000, "vat10", "", "", {}, {}}};
  const std::string text =
      "큰별 국민 111-222-333444 김큰별\n"
      "큰별 국민 999-888-777666 김큰별\n"
      "달엔터 국민 123-456-789012 달엔터\n"
      "별 국민 123-456-789012 별\n";
  const auto lines = readAccountPaste(text, kTargets, {});
  ASSERT_EQ(linesToApply(lines).size(), 1u);
  PayoutState after = applyAccountPaste(state, lines, kTargets);
  ASSERT_TRUE(after.rules.contains("큰별"));
  EXPECT_EQ(after.rules.find("큰별")->account, "국민 · 999-888-777666 · 김큰별");
  EXPECT_EQ(after.config.agencies[1].account, "");
  EXPECT_FALSE(after.rules.contains("별"));
}

TEST(AccountPaste, SheetOfTheWorkedSeason) {
  Json args{{"files", Json::array({Json{{"name", "season_payees.csv"},
                                        {"text", tb::testing::fixtureText("examples/season_payees.csv")}}})},
            {"state", Json::parse(tb::testing::fixtureText("examples/season_payees.state.json"))}};
  const int64_t s = tb::testing::callValue("session.open", args).value("session", int64_t{0});
  const std::string text = "이름\t은행\t계좌번호\t예금주\n솔\t국민\t123-456-789012\t솔\n없는이\t국민\t123-456-789012\t없는이\n별\t국민\t123-456-789012\t별\n";
  Json sheet = tb::testing::callValue("sheets.accountPaste", Json{{"session", s}, {"text", text}});
  EXPECT_EQ(sheet["summary"], "새로 넣기 1 · 이름 없음 1 · 이름 겹침 1");
  EXPECT_EQ(sheet["applyLabel"], "1곳 넣기");
  EXPECT_EQ(sheet["lines"][1]["note"], "이 시즌 BJ · 엔터에 이 이름이 없어요 (3째 줄)");
  Json state = tb::testing::callValue("session.edit", Json{{"session", s}, {"edit", sheet["applyEdit"]}})["state"];
  EXPECT_EQ(state["rules"]["솔"]["account"], "국민 · 123-456-789012 · 솔");
  EXPECT_EQ(state["rules"]["별"].value("account", ""), "");
  Json none = tb::testing::callValue("sheets.accountPaste", Json{{"session", s}, {"text", ""}});
  EXPECT_EQ(none["applyLabel"], "넣을 줄이 없어요");
  tb::testing::callReply("session.close", Json{{"session", s}});
}

}  // namespace
