// Printed statements as the page asks for them: the pages of each target,
// their header lines and numbers, the table of contents that counts an
// agency's BJs once, the summary's profit lines kept from staff.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../common/core_calls.h"
#include "core/base/json.h"
#include "core/outputs/print_pages.h"

namespace {

using tb::Json;
using tb::testing::callReply;
using tb::testing::callValue;
using tb::testing::fixtureText;

// Opens a settlement session from CSV text and a saved state. The date is fixed, so document
// numbers begin with 정산-2504 whenever the tests run. The result is 0 if the reply has no session,
// and each test closes the session it opened.
int64_t openSeason(const std::string& csv, const Json& state) {
  Json args{{"files", Json::array({Json{{"name", "season.csv"}, {"text", csv}}})}, {"state", state}, {"today", "2025-04-01"}};
  return callValue("session.open", args).value("session", int64_t{0});
}

int64_t openExample() {
  return openSeason(fixtureText("examples/season_payees.csv"),
                    Json::parse(fixtureText("examples/season_payees.state.json")));
}

// Returns the whole reply instead of its value, so that tests can also read ok and error. args is
// taken by value because the session and the date are added to it.
Json print(int64_t session, Json args) {
  args["settleSession"] = session;
  args["today"] = "2025-04-01";
  return callReply("outputs.printPages", args);
}

// Every line of a page, by its label.
const Json* lineOf(const Json& page, const std::string& label) {
  // Gives the first line with this label, or null. The pointer leads into page, so the page has to
  // be a named value that outlives it. Blocks without lines, such as tables, are skipped.
  for (const auto& b : page["blocks"])
    if (b.contains("lines"))
      for (const auto& l : b["lines"])
        if (l["label"] == label) return &l;
  return nullptr;
}

// Matches the start of the caption, because the rest can hold a count, as in "차례 · 4곳". Like
// lineOf, it returns a pointer into page, or null.
const Json* tableOf(const Json& page, const std::string& captionStart) {
  for (const auto& b : page["blocks"])
    if (b.contains("table") && b["table"]["caption"].get<std::string>().starts_with(captionStart)) return &b["table"];
  return nullptr;
}

TEST(PrintPages, EachTargetGivesItsPagesAndHeaderLine) {
  const int64_t s = openExample();
  struct Case {
    Json args;
    size_t pages;
    const char* title;
    const char* header;  // of the first page
    bool signature;
  };
  // A page count of 0 or a null header means that the case leaves it unchecked, not that none is
  // expected.
  const std::vector<Case> cases = {
      {Json{{"target", "bj"}, {"name", "가람"}}, 1, "가람 지급 명세서", "문서번호 정산-2504-0002  ·  예시 시즌  ·  2025. 4. 1. 출력", true},
      // The title keeps "엔터" once when the name already ends in it.
      {Json{{"target", "agency"}, {"name", "달엔터"}}, 1, "달엔터 정산서", nullptr, true},
      {Json{{"target", "all"}}, 1, "예시 시즌 정산 집계", "2025. 4. 1. 출력", false},
      {Json{{"target", "statements"}}, 0, "예시 시즌 정산 명세서 묶음", nullptr, false},
  };
  for (const auto& c : cases) {
    Json reply = print(s, c.args);
    ASSERT_TRUE(reply.value("ok", false)) << c.args.dump() << reply.dump();
    const Json& pages = reply["value"]["pages"];
    if (c.pages) { EXPECT_EQ(pages.size(), c.pages) << c.args.dump(); }
    EXPECT_EQ(pages[0]["title"], c.title);
    if (c.header) { EXPECT_EQ(pages[0]["header"], c.header); }
    EXPECT_EQ(pages[0]["signature"], c.signature) << c.title;
  }

  // Statements: a page per payee with money, then the agencies; "i / n" on each.
  Json all = print(s, Json{{"target", "statements"}})["value"]["pages"];
  const size_t n = all.size();
  // Fatal, so that all[0] and all[n - 1] below exist and n - 1 can't wrap round.
  ASSERT_GT(n, 3u);
  for (size_t i = 0; i < n; ++i)
    EXPECT_TRUE(all[i]["header"].get<std::string>().ends_with("  ·  " + std::to_string(i + 1) + " / " + std::to_string(n)))
        << all[i]["header"];
  EXPECT_EQ(all[n - 1]["title"], "달엔터 정산서");
  EXPECT_TRUE(all[n - 1]["header"].get<std::string>().starts_with("문서번호 정산-2504-"));
  const Json* contents = tableOf(all[0], "차례 · ");
  ASSERT_NE(contents, nullptr);
  // The contents page doesn't list itself, so it has one row fewer than there are pages, and its
  // first row points to page 2.
  EXPECT_EQ((*contents)["rows"].size(), n - 1);
  EXPECT_EQ((*contents)["rows"][0][0], "2");
  callReply("session.close", Json{{"session", s}});
}

TEST(PrintPages, RefusalsNameWhatIsMissing) {
  const int64_t s = openExample();
  struct Case {
    Json args;
    const char* error;
  };
  const std::vector<Case> cases = {
      {Json{{"target", "bj"}, {"name", "없는사람"}}, "「없는사람」은(는) BJ 지급 목록에 없어요."},
      // 바람's agency was never registered, and 별 is its own agency: both are paid as persons.
      {Json{{"target", "agency"}, {"name", "없는엔터"}},
       "「없는엔터」은(는) 이체 목록에 있는 엔터가 아니에요. 시즌 설정에 엔터로 등록했는지, 소속 BJ 가 있는지 확인해 주세요."},
      {Json{{"target", "agency"}, {"name", "별"}},
       "「별」은(는) 이체 목록에 있는 엔터가 아니에요. 시즌 설정에 엔터로 등록했는지, 소속 BJ 가 있는지 확인해 주세요."},
      {Json{{"target", "bj"}}, "인쇄할 이름(name)이 빠졌어요."},
      {Json{{"target", "page"}}, "인쇄 대상(target)은 bj, agency, statements, all 가운데 하나여야 해요."},
  };
  // The cases share one session, so a refused print must leave it usable for the next.
  for (const auto& c : cases) {
    Json reply = print(s, c.args);
    // The default is true, so a reply without an ok field fails here instead of passing as a
    // refusal.
    EXPECT_FALSE(reply.value("ok", true)) << c.args.dump();
    EXPECT_EQ(reply.value("error", ""), c.error);
  }
  callReply("session.close", Json{{"session", s}});
}

TEST(PrintPages, StreamerLedgerReadsAsPrintedAndAlignsOnlyAmounts) {
  const int64_t s = openExample();
  // 다온: 5,000 hearts × 100 won at 60%, a support, 3.3% withheld.
  Json page = print(s, Json{{"target", "bj"}, {"name", "다온"}})["value"]["pages"][0];
  struct Want {
    const char* label;
    const char* value;
    bool numeric;
    bool strong;
  };
  // 500,000 × 60% = 300,000, plus 33,333 makes 333,333, less 10,980 leaves 322,353. A straight
  // 3.3% would be 10,999; the printed figure equals 3% cut down to tens (9,990) plus a tenth of
  // that cut the same way (990).
  const std::vector<Want> wants = {
      {"총 후원", "500,000원", true, false},  {"지급률", "60%", true, false},
      {"정산분", "300,000원", true, true},    {"+ 장비 지원", "33,333원", true, false},
      {"세전 지급", "333,333원", true, true}, {"원천징수 (3.3%)", "−10,980원", true, false},
      {"실이체액", "322,353원", true, true},  {"세금 방식", "3.3% 원천징수", false, false},
      {"이체 계좌", "신한 · 110-111-000003 · 다온", false, false},
  };
  for (const auto& w : wants) {
    const Json* l = lineOf(page, w.label);
    ASSERT_NE(l, nullptr) << w.label;
    EXPECT_EQ((*l)["value"], w.value) << w.label;
    // The account line is full of digits and still must not be numeric.
    EXPECT_EQ((*l)["numeric"], w.numeric) << w.label;
    EXPECT_EQ((*l)["strong"], w.strong) << w.label;
  }
  // A negative net pay says it must be recovered.
  Json maru = print(s, Json{{"target", "bj"}, {"name", "마루"}})["value"]["pages"][0];
  const Json* net = lineOf(maru, "실이체액");
  ASSERT_NE(net, nullptr);
  // Amounts below zero are printed with the minus sign U+2212, so a search for an ASCII hyphen
  // would miss them.
  EXPECT_TRUE((*net)["value"].get<std::string>().starts_with("\u2212"));
  EXPECT_EQ((*net)["note"], "공제가 더 큼. 회수 필요");
  callReply("session.close", Json{{"session", s}});
}

TEST(PrintPages, ContentsOfThreeBjsTwoThroughOneAgencyCountTheAgencyOnce) {
  // At 100 won a heart and a rate of 50%, the three BJs are due 50,000, 100,000 and 150,000 won.
  const std::string csv =
      "후원시간,후원 아이디(닉네임),후원하트,참여BJ,하트점수,기여도,기타\n"
      "2025-03-01 20:01:00,fan1(팬1),\"1,000\",가람,1000,0,\n"
      "2025-03-01 20:02:00,fan2(팬2),\"2,000\",나래,2000,0,\n"
      "2025-03-01 20:03:00,fan3(팬3),\"3,000\",다온,3000,0,\n";
  Json state = Json::parse(R"({
    "v": 2, "enabled": true,
    "config": {"season": "봄 시즌", "platform": "panda", "unitKrw": 100, "defaultRatePct": 50,
               "defaultTaxMode": "none", "companyNetPct": 70, "shareBasis": "gross",
               "agencies": [{"name": "해엔터", "feePct": 10, "taxMode": "none", "account": "국민 · 1 · 해엔터"}]},
    "rules": {"가람": {"account": "신한 · 2 · 가람"}, "나래": {"agency": "해엔터"}, "다온": {"agency": "해엔터"}},
    "answered": {}, "paid": {}, "finals": {}})");
  const int64_t s = openSeason(csv, state);
  // Copies the pages out of the reply, which is a temporary, so the pointers from tableOf and
  // lineOf below stay valid.
  Json pages = print(s, Json{{"target", "statements"}})["value"]["pages"];
  // One contents page, three BJ statements and one agency statement.
  ASSERT_EQ(pages.size(), 5u);
  const Json* contents = tableOf(pages[0], "차례 · ");
  ASSERT_NE(contents, nullptr);
  EXPECT_EQ((*contents)["caption"], "차례 · 4곳");
  // The raw string needs its own delimiter, because the text contains a closing bracket followed
  // by a quote, which would end a plain one. Payees run from the largest amount down with the
  // agency last, and document numbers follow that order.
  const Json expectedRows = Json::parse(R"j([
    ["2", "다온 지급 명세서 (해엔터로)", "정산-2504-0001", "150,000원"],
    ["3", "나래 지급 명세서 (해엔터로)", "정산-2504-0002", "100,000원"],
    ["4", "가람 지급 명세서", "정산-2504-0003", "50,000원"],
    ["5", "해엔터 정산서", "정산-2504-0004", "300,000원"]])j");
  EXPECT_EQ((*contents)["rows"], expectedRows);
  // Only the amounts' column is right-aligned; page numbers and document numbers are not amounts.
  EXPECT_EQ((*contents)["numeric"], Json::parse("[false, false, false, true]"));
  // 50,000 to 가람 and 250,000 + 50,000 agency fee to 해엔터; the members' rows are inside the latter.
  EXPECT_EQ((*contents)["footer"], Json::parse(R"j(["", "합계 (이체할 돈)", "", "350,000원"])j"));
  EXPECT_EQ((*contents)["notes"], Json::array({"엔터 소속 BJ 금액은 엔터 정산서 실이체액에 들어 있어 합계에서 뺐어요."}));

  // The agency page: its members' table with a total and no rate, then the fee.
  const Json& agency = pages[4];
  const Json* members = tableOf(agency, "소속 BJ");
  ASSERT_NE(members, nullptr);
  EXPECT_EQ((*members)["rows"].size(), 2u);
  // The rate cell is left blank, as rates don't add up to a total.
  EXPECT_EQ((*members)["footer"], Json::parse(R"j(["합계", "500,000원", "500,000원", "", "250,000원", "0원", "250,000원"])j"));
  const Json* fee = lineOf(agency, "엔터피 (10%)");
  ASSERT_NE(fee, nullptr);
  // 10% of the members' 500,000 won in donations, not of their 250,000 won share. It is paid on
  // top of that share, which gives the agency's 300,000.
  EXPECT_EQ((*fee)["value"], "50,000원");
  EXPECT_TRUE((*fee)["note"].get<std::string>().ends_with("(회사 부담)"));
  callReply("session.close", Json{{"session", s}});
}

TEST(PrintPages, SummaryKeepsProfitFromStaff) {
  const int64_t s = openExample();
  // The watermark is asked for in this call alone; the staff print gets an empty one because it
  // names none.
  Json owner = print(s, Json{{"target", "all"}, {"watermark", "copy"}})["value"];
  Json staff = print(s, Json{{"target", "all"}, {"staff", true}})["value"];
  EXPECT_EQ(owner["watermark"], "사본");
  EXPECT_EQ(staff["watermark"], "");
  // Finding the labels on the owner's page shows that they are spelled right, so their absence for
  // staff means something.
  for (const char* label : {"운영 지출", "회사 이익"}) {
    EXPECT_NE(lineOf(owner["pages"][0], label), nullptr) << label;
    EXPECT_EQ(lineOf(staff["pages"][0], label), nullptr) << label;
  }
  // Hiding the profit lines must not take the rest of the summary with it.
  for (const Json* page : {&owner["pages"][0], &staff["pages"][0]}) {
    EXPECT_NE(lineOf(*page, "회사 수령액"), nullptr);
    EXPECT_NE(tableOf(*page, "BJ별 지급 · "), nullptr);
    EXPECT_NE(tableOf(*page, "이체 목록 · "), nullptr);
  }
  callReply("session.close", Json{{"session", s}});
}

// No page of any target carries a private figure for staff, wherever it might sit.
TEST(PrintPages, NoTargetShowsStaffAPrivateFigure) {
  const int64_t s = openExample();
  const std::vector<Json> targets = {Json{{"target", "bj"}, {"name", "가람"}}, Json{{"target", "agency"}, {"name", "달엔터"}},
                                     Json{{"target", "statements"}}, Json{{"target", "all"}}};
  // Takes a copy of each target, because the staff flag is added to it.
  for (Json args : targets) {
    args["staff"] = true;
    // Searches the whole reply as text, so a figure is caught in a title, note or table cell
    // alike. dump() leaves Korean unescaped by default, so the words can be found as written.
    const std::string text = print(s, args)["value"].dump();
    for (const char* word : {"회사 이익", "운영 지출", "이익률"})
      EXPECT_EQ(text.find(word), std::string::npos) << args.dump() << " shows " << word;
  }
  // The counter-check: without the staff flag the word does appear, so the searches above are not
  // passing on a word that is never printed.
  EXPECT_NE(print(s, Json{{"target", "all"}})["value"].dump().find("회사 이익"), std::string::npos);
  callReply("session.close", Json{{"session", s}});
}

TEST(PrintPages, OnlyPlainAmountsAreRightAligned) {
  const std::vector<std::pair<const char*, bool>> cases = {
      {"1,234원", true},   {"\u22125,000원", true}, {"-5원", true},     {"+3.3%", true}, {"60%", true},
      {"0원", true},       {"원", false},            {"(미입력)", false}, {"약 5원", false},
      {"5,000원 포함", false}, {"신한 · 110-111 · 가람", false},        {"+ 원", false},
  };
  // The entire value has to be an amount. Words around it rule it out, and so does a unit or sign
  // without a digit, while both the ASCII hyphen and U+2212 are accepted as minus.
  for (const auto& [value, numeric] : cases) EXPECT_EQ(tb::outputs::isPlainAmount(value), numeric) << value;
}

}  // namespace
