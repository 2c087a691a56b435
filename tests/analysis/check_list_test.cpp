// The overview's checks list: order, labels and tones, tax checks merged by
// note, and where each entry's button goes.
#include <gtest/gtest.h>

#include "core/analysis/check_list.h"

namespace {

using tb::analysis::CheckEntry;
using tb::analysis::checkList;
using tb::analysis::CheckListInputs;
using tb::engine::Check;
using tb::engine::SettlementResult;

// The note decides where a tax entry leads: for 가람, with type and amount unchanged, this text goes
// to the tax step while kPrizeTax opens the performer's sheet.
constexpr const char* kNoTax =
    "세금 없이 보내요. 개인(면세 인적용역)에게 주는 돈이면 3.3% 원천징수, 사업자면 부가세 10% 대상이에요. 일부러 뺀 거면 "
    "그대로 두세요";
constexpr const char* kPrizeTax =
    "순위 상금도 사업소득 3.3%로 계산했어요. 대회 상금처럼 주는 돈이면 기타소득일 수 있어 세무사 확인이 필요해요";
constexpr const char* kFeeTax =
    "엔터피에서도 3.3%를 떼요. 엔터가 법인이거나 과세사업자면 원천징수가 아니라 세금계산서(부가세 10%)로 처리해요";

// 가람 and 나래 are BJ rows; 달엔터 is an agency receiver.
SettlementResult season() {
  SettlementResult r;
  for (const char* name : {"가람", "나래", "다온", "라온"}) {
    tb::engine::PayoutRow row;
    row.name = name;
    row.basis = "amount";
    // Any value but "unset" would do for the tests here that look at rates; "unset" is what puts a
    // row into the count of people without a rate.
    row.rateFrom = "bj";
    r.rows.push_back(row);
  }
  tb::engine::Recipient agency;
  agency.name = "달엔터";
  agency.kind = "agency";
  agency.transferKrw = 125000;
  r.recipients.push_back(agency);
  return r;
}

std::vector<CheckEntry> entriesFor(std::vector<Check> checks, bool unassignedDonations = false) {
  static SettlementResult r;
  // Rebuilt on each call, so no case sees another's changes. The inputs hold only a pointer to it,
  // so it has to stay alive until checkList returns.
  r = season();
  CheckListInputs in;
  in.result = &r;
  in.seasonChecks = std::move(checks);
  in.hasUnassignedDonations = unassignedDonations;
  return checkList(in);
}

TEST(CheckList, EachTypeItsLabelToneNameAndTarget) {
  struct Case {
    Check check;
    bool unassignedDonations;
    // The last three are null together and mean that the entry has no button. An empty tone or
    // name is a real expected value, unlike null.
    const char *type, *tone, *name, *label, *kind, *target;
  };
  // Some types appear more than once because their target depends on more than the type. Excluded
  // donations lead to the file step, or to the unassigned step when such donations exist. An
  // account check opens the sheet for 나래, who has a row, but the agency step for 달엔터. Placeholder
  // names in brackets, such as (표 밖), come out as an empty name.
  const Case cases[] = {
      {{"지급음수", "가람", -30000, "공제가 …"}, false, "지급 음수", "danger", "가람", "고치기", "sheet", "가람"},
      {{"집계제외", "(표 밖)", 500, "…"}, false, "표 밖 후원", "", "", "고치기", "step", "file"},
      {{"집계제외", "(표 밖)", 500, "…"}, true, "표 밖 후원", "", "", "고치기", "step", "unassigned"},
      {{"출연자제외", "하늘", 0, "…"}, false, "뺀 출연자", "", "하늘", "다시 넣기", "performer", "하늘"},
      {{"미지정후원", "", 500, "…"}, false, "주인 없는 후원", "", "", "고치기", "step", "unassigned"},
      {{"출처없음", "(출처 칸)", 0, "…"}, false, "출처 칸 없음", "warn", "", "고치기", "step", "file"},
      {{"엔터미등록", "가람", 0, "…"}, false, "엔터 미등록", "warn", "가람", "고치기", "step", "agency"},
      {{"MC대상없음", "(이름 없음)", 0, "…"}, false, "MC 이름 없음", "", "", "고치기", "step", "mc"},
      {{"계좌확인", "나래", 1, "…"}, false, "계좌 확인", "warn", "나래", "고치기", "sheet", "나래"},
      {{"계좌확인", "달엔터", 1, "…"}, false, "계좌 확인", "warn", "달엔터", "고치기", "step", "agency"},
      {{"세금확인", "달엔터", 1, kFeeTax}, false, "세금 확인", "warn", "달엔터", "고치기", "step", "agency"},
      {{"세금확인", "가람", 1, kPrizeTax}, false, "세금 확인", "warn", "가람", "고치기", "sheet", "가람"},
      {{"세금확인", "가람", 1, kNoTax}, false, "세금 확인", "warn", "가람", "고치기", "step", "tax"},
      {{"지급보류", "바람", 1, "…"}, false, "지급 보류", "warn", "바람", nullptr, nullptr, nullptr},
      {{"읽지못한줄", "", 0, "…"}, false, "읽지 못한 줄", "warn", "", nullptr, nullptr, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.check.type + " " + c.check.name);
    const auto entries = entriesFor({c.check}, c.unassignedDonations);
    // Exactly one entry also shows that the bare season adds none of its own.
    ASSERT_EQ(entries.size(), 1u);
    const CheckEntry& e = entries[0];
    EXPECT_EQ(e.type, c.type);
    EXPECT_EQ(e.tone, c.tone);
    EXPECT_EQ(e.name, c.name);
    EXPECT_EQ(e.text, c.check.note);
    // Leaves before the comparisons below, which must not be given null pointers.
    if (!c.label) {
      EXPECT_TRUE(e.acts.empty());
      continue;
    }
    ASSERT_EQ(e.acts.size(), 1u);
    EXPECT_EQ(e.acts[0].label, c.label);
    EXPECT_EQ(e.acts[0].kind, c.kind);
    EXPECT_EQ(e.acts[0].target, c.target);
  }
}

TEST(CheckList, TaxChecksWithTheSameNoteBecomeOneEntryAfterTheOthers) {
  struct Case {
    std::vector<const char*> names;
    const char* shown;
  };
  const Case cases[] = {
      {{"가람"}, "가람"},
      {{"가람", "나래", "다온"}, "가람, 나래, 다온"},
      {{"가람", "나래", "다온", "라온"}, "가람, 나래, 다온 외 1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    std::vector<Check> checks;
    // Each check gets a different amount, so a merged entry that kept just one of them would be
    // noticed. Four names give 1000 + 2000 + 3000 + 4000 = 10000.
    int64_t sum = 0, amount = 1000;
    for (const char* n : c.names) {
      checks.push_back({"세금확인", n, amount, kNoTax});
      sum += amount;
      amount += 1000;
    }
    // Same type but another note, so it has to stay an entry of its own with its own name.
    checks.push_back({"세금확인", "달엔터", 7, kFeeTax});
    // Added last yet expected first, which shows that tax entries move behind the others whatever
    // the input order.
    checks.push_back({"지급음수", "가람", -1, "공제"});
    const auto entries = entriesFor(checks);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].type, "지급 음수");
    // At most three names are written out and the rest become a number: four names end in "외 1".
    EXPECT_EQ(entries[1].name, c.shown);
    EXPECT_EQ(entries[1].amount, sum);
    EXPECT_EQ(entries[1].text, kNoTax);
    EXPECT_EQ(entries[2].name, "달엔터");
  }
}

TEST(CheckList, OwnRowsForUnsetRatesMissingAccountsAndTheRest) {
  SettlementResult r = season();
  // Two rows lack a rate while only 가람 has a check for it below. The text expected later says 2명,
  // so the number comes from the rows and not from the checks.
  r.rows[0].rateFrom = "unset";
  r.rows[1].rateFrom = "unset";
  tb::engine::Recipient a, b;
  a.name = "가람";
  a.kind = "individual";
  a.transferKrw = 10;
  // Copies kind and transfer, then changes the name, so the two recipients differ in nothing else
  // and only the hold on 나래 can set them apart.
  b = a;
  b.name = "나래";
  r.recipients.push_back(a);
  r.recipients.push_back(b);
  CheckListInputs in;
  in.result = &r;
  in.seasonChecks = {{"요율미설정", "가람", 0, "…"},
                     {"계좌없음", "가람", 10, "…"},
                     {"계좌없음", "나래", 10, "…"},
                     {"엔터미등록", "다온", 0, "…"}};
  in.carryOver = CheckListInputs::CarryOver{"", 3};
  in.companyUnset = true;
  in.heldKeys = {"나래"};
  in.payStatus = tb::engine::PayStatus{"정산 예정일이 2일 남았어요", "warn", true};
  auto entries = checkList(in);
  std::vector<std::string> types;
  for (const auto& e : entries) types.push_back(e.type);
  // The order is fixed and does not follow the input alone: the carried-over values and the
  // payment date come first, and the missing exchange rate sits between two entries that stem from
  // checks.
  EXPECT_EQ(types, (std::vector<std::string>{"지난 시즌 값", "정산 예정일", "지급률 미정", "환전율 미정", "계좌 없음", "엔터 미등록"}));
  // The reminder leads to the season finalize card.
  EXPECT_EQ(entries[1].tone, "warn");
  ASSERT_EQ(entries[1].acts.size(), 1u);
  EXPECT_EQ(entries[1].acts[0].label, "확정하러 가기");
  EXPECT_EQ(entries[1].acts[0].kind, "finalCard");
  // Takes the reminder out once it is checked, so every later entry moves down by one: the unset
  // rate is now at 1, the exchange rate at 2 and the missing account at 3.
  entries.erase(entries.begin() + 1);
  EXPECT_EQ(entries[0].text, "지난 정산의 지원금 · 공제 · 지출 3줄이 그대로 들어가 있어요. 새 시즌이면 비워 주세요.");
  EXPECT_EQ(entries[0].acts[0].kind, "clearCarryOver");
  EXPECT_EQ(entries[1].text, "기본 지급률을 아직 정하지 않아 2명을 0%로 계산했어요");
  EXPECT_EQ(entries[1].acts[0].label, "정하기");
  EXPECT_EQ(entries[2].acts[0].target, "company");
  // 나래 is on hold: only 가람 is missing an account here.
  EXPECT_EQ(entries[3].name, "가람");
  EXPECT_EQ(entries[3].text, "· 계좌가 없어 은행 대량이체 파일에 빈 칸으로 들어가요");
  EXPECT_EQ(entries[3].acts[0].label, "넣기");
  EXPECT_EQ(entries[3].acts[0].kind, "sheet");
}

// Link entries sit after the finalize entries and before the changed accounts;
// a failed refresh is its own entry; while refreshing the button waits;
// more than three agencies are counted, not named.
TEST(CheckList, LinkEntriesInTheirPlace) {
  SettlementResult r = season();
  CheckListInputs in;
  in.result = &r;
  in.reincluded = {"가람"};
  in.changedAccounts = {{"달엔터", "agency"}};
  // Four agencies, one more than are named, so the name shows three and the text counts 4 - 3 = 1
  // as "외 1곳".
  in.staleLinkAgencies = {"달엔터", "별", "솔", "해엔터"};
  // One agency with two links: the text must use the number of links, 2, and not the number of
  // names.
  in.expiringLinks = CheckListInputs::ExpiringLinks{{"별"}, 2, ""};
  in.linkRefreshError = "별: 링크 내용을 바꾸지 못했어요. 끊김";
  auto entries = checkList(in);
  std::vector<std::string> keys;
  for (const auto& e : entries) keys.push_back(e.key);
  // Compared by key, which stays the same while labels and texts change, for instance during a
  // refresh.
  EXPECT_EQ(keys, (std::vector<std::string>{"final-reincluded", "links-stale", "links-ending", "links-refresh-failed",
                                            "account-changed"}));
  EXPECT_EQ(entries[1].name, "달엔터, 별, 솔");
  EXPECT_EQ(entries[1].text, "외 1곳 · 정산이 바뀌었는데 엔터는 아직 예전 정산서를 봐요");
  // The refresh covers every stale agency, the unnamed fourth too.
  ASSERT_EQ(entries[1].acts.size(), 1u);
  EXPECT_EQ(entries[1].acts[0].label, "최신으로 바꾸기");
  EXPECT_EQ(entries[1].acts[0].kind, "refreshLinks");
  // The target carries all the names joined by line breaks, so whatever reads it has to split on
  // those and not on the commas of the displayed name.
  EXPECT_EQ(entries[1].acts[0].target, "달엔터\n별\n솔\n해엔터");
  EXPECT_FALSE(entries[1].acts[0].disabled);
  EXPECT_EQ(entries[2].text, "· 2개가 6일 안에 끝나요. 계속 보게 하려면 새 링크를 만들어 보내 주세요");
  EXPECT_TRUE(entries[2].acts.empty());
  EXPECT_EQ(entries[3].tone, "danger");
  EXPECT_EQ(entries[3].type, "확인 링크");
  EXPECT_EQ(entries[3].text, "바꾸지 못했어요. 별: 링크 내용을 바꾸지 못했어요. 끊김");
  EXPECT_TRUE(entries[3].acts.empty());

  in.linksRefreshing = true;
  // Clearing the error removes its entry, so the changed accounts move from index 4 to 3, as the
  // last check of this test expects.
  in.linkRefreshError.clear();
  entries = checkList(in);
  EXPECT_EQ(entries[1].acts[0].label, "바꾸는 중");
  EXPECT_TRUE(entries[1].acts[0].disabled);
  // The flag must also be in the JSON form, not just in the struct.
  EXPECT_EQ(tb::analysis::toJson(entries[1])["acts"][0]["disabled"], true);
  EXPECT_EQ(entries[3].key, "account-changed");
}

// The changed-account entry of a team workspace names who saved since the
// earliest last payment (its day from 00:00 Korean time), once per e-mail.
TEST(CheckList, ChangedAccountsNameRecentWriters) {
  using tb::analysis::TeamWriteLog;
  const std::string base = "· 지난 이체 때와 계좌가 달라요. 바뀐 계좌가 맞는지 확인하고 보내세요";
  struct Case {
    const char* what;
    // Holds, in order, the saves with e-mail and time, an error text, and the user's own e-mail,
    // which is marked with (나) when it is among the writers.
    TeamWriteLog log;
    // What has to follow base exactly; empty means that the plain sentence stands alone.
    std::string tail;
  };
  const std::vector<Case> cases = {
      {"one writer, latest save kept; before the day's start in Korea left out",
       {{{"a@x.kr", "2025-04-01T01:00:00Z"}, {"a@x.kr", "2025-04-02T00:05:00Z"}, {"old@x.kr", "2025-03-31T14:59:59Z"}}, "", ""},
       ". 그 사이 팀 내용을 고친 사람: a@x.kr 4월 2일 09:05"},
      {"the day starts at 00:00 +09:00 (15:00 UTC the day before)",
       {{{"b@x.kr", "2025-03-31T15:00:00Z"}}, "", "b@x.kr"},
       ". 그 사이 팀 내용을 고친 사람: b@x.kr(나) 4월 1일 00:00"},
      {"newest first, three shown, the rest counted",
       {{{"a@x.kr", "2025-04-01T00:00:00Z"}, {"b@x.kr", "2025-04-03T00:00:00Z"}, {"c@x.kr", "2025-04-02T00:00:00Z"},
         {"d@x.kr", "2025-04-04T23:30:00+09:00"}, {"e@x.kr", "2025-04-01T10:00:00+09:00"}, {"a@x.kr", "nope"}},
        "", "c@x.kr"},
       ". 그 사이 팀 내용을 고친 사람: d@x.kr 4월 4일 23:30, b@x.kr 4월 3일 09:00, c@x.kr(나) 4월 2일 09:00 외 2명"},
      {"the log failed", {{}, "팀 기록을 불러오지 못했어요. 끊김", ""}, " (고친 사람 기록: 팀 기록을 불러오지 못했어요. 끊김)"},
      {"nobody saved", {{}, "", "a@x.kr"}, ""},
  };
  SettlementResult r = season();
  for (const auto& c : cases) {
    CheckListInputs in;
    in.result = &r;
    in.changedAccounts = {{"가람", "bj"}};
    // A plain date without a time; the cases above fix which moment it starts at.
    in.changedSince = "2025-04-01";
    in.teamWrites = c.log;
    const auto entries = checkList(in);
    ASSERT_EQ(entries.size(), 1u) << c.what;
    EXPECT_EQ(entries[0].text, base + c.tail) << c.what;
  }
  // Both parts together, and nothing added outside a team workspace.
  CheckListInputs in;
  in.result = &r;
  in.changedAccounts = {{"가람", "bj"}};
  in.changedSince = "2025-04-01";
  // An error does not hide the saves that were read: the writers come first and the error follows
  // in brackets.
  in.teamWrites = TeamWriteLog{{{"a@x.kr", "2025-04-01T00:00:00Z"}}, "끊김", ""};
  EXPECT_EQ(checkList(in)[0].text, base + ". 그 사이 팀 내용을 고친 사람: a@x.kr 4월 1일 09:00 (고친 사람 기록: 끊김)");
  // No log at all differs from an empty one in meaning, but both must leave the base sentence
  // unchanged.
  in.teamWrites.reset();
  EXPECT_EQ(checkList(in)[0].text, base);
}

// Names are data: markup in a BJ name stays the text it was.
TEST(CheckList, HostileNameStaysText) {
  const std::string name = "<img src=x onerror=alert(1)>";
  const auto entries = entriesFor({{"세금확인", name, 1, kNoTax}});
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].name, name);
  // The JSON value must equal the raw name as well. Escaping it for HTML at this stage would fail
  // both comparisons.
  EXPECT_EQ(tb::analysis::toJson(entries[0])["name"], name);
}

}  // namespace
