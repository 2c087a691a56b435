// The transfer list read through the commands the page calls: marks toggled
// as session edits (with a fixed "today"), holds, returned transfers, the
// finalize card, and marks left under another period after a rename.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../common/core_calls.h"
#include "core/base/json.h"

namespace {

using tb::Json;
using tb::testing::callReply;
using tb::testing::callValue;
using tb::testing::fixtureText;

// Parsed anew on each call, so a test may alter its copy before opening it.
Json exampleState() { return Json::parse(fixtureText("examples/season_payees.state.json")); }

int64_t open(const Json& state) {
  Json args{{"files", Json::array({Json{{"name", "season_payees.csv"}, {"text", fixtureText("examples/season_payees.csv")}}})},
            {"state", state},
            {"today", "2025-04-01"}};
  return callValue("session.open", args).value("session", int64_t{0});
}

// Takes the edit by value to fill in its day: 2025-04-02 unless the caller sets "today". That day
// is what the marks keep as "on" and the badges show as 4/2. The returned value carries the new
// state under "state".
Json edit(int64_t session, Json e) {
  e["today"] = e.value("today", std::string("2025-04-02"));
  return callValue("session.edit", Json{{"session", session}, {"edit", e}});
}

// A snapshot of the moment: read it again after each edit. It passes no "today", so the pay-date
// test calls the command itself.
Json transfers(int64_t session) { return callValue("session.transfers", Json{{"session", session}}); }

// Individuals are keyed by their bare name, agencies by "엔터 · " and the name. The result points
// into list, so it ends when list is assigned again; a temporary list is fine only within the same
// expression.
const Json& lineOf(const Json& list, const std::string& key) {
  for (const auto& l : list["lines"])
    if (l["key"] == key) return l;
  // Static, so that the returned reference outlives the call. ADD_FAILURE is used because a fatal
  // ASSERT cannot stand in a function that returns a value.
  static const Json none;
  ADD_FAILURE() << "no line " << key;
  return none;
}

// A negative transfer is money to get back, not to send, so it adds 0 instead of lowering the sum:
// 600,000 and −30,000 give 600,000. Lines already marked done are included, so this equals the
// remaining amount only while no line counts as done or held.
int64_t positiveTotal(const Json& list) {
  int64_t sum = 0;
  for (const auto& l : list["lines"]) sum += std::max<int64_t>(l["transferKrw"].get<int64_t>(), 0);
  return sum;
}

std::vector<std::string> labels(const Json& line) {
  std::vector<std::string> out;
  for (const auto& a : line["actions"]) out.push_back(a["label"]);
  return out;
}

// Every test starts from its own session on the unaltered example, so marks, holds and finals do
// not carry over. A test that opens a replacement must close the old session and store the new one
// in session_, because TearDown closes whatever is stored there.
class TransferList : public ::testing::Test {
 protected:
  void SetUp() override { session_ = open(exampleState()); }
  void TearDown() override { callReply("session.close", Json{{"session", session_}}); }
  // This toggles: on a done line it removes the mark, while on a changed or returned line it marks
  // the recipient paid with the present amount.
  Json paid(const std::string& kind, const std::string& name) {
    return edit(session_, Json{{"op", "togglePaidMark"}, {"kind", kind}, {"name", name}});
  }
  int64_t session_ = 0;
};

TEST_F(TransferList, PaidThenRateChangeReadsChangedAndCountsAsRemaining) {
  paid("individual", "가람");
  Json list = transfers(session_);
  // Refers into list and must not be used after list is read again below.
  const Json& done = lineOf(list, "가람");
  EXPECT_EQ(done["status"], "done");
  EXPECT_EQ(done["badges"][1], "이체 완료 · 4/2");
  EXPECT_EQ(labels(done), (std::vector<std::string>{"돌아왔어요", "완료 지우기", "확인용 페이지"}));
  EXPECT_EQ(list["progress"]["done"], 1);
  EXPECT_EQ(list["progress"]["notes"][0], " · 다시 받는 대량이체 파일에는 남은 곳만 들어가요");

  // The rate goes from 60% to 50% on a base of 1,000,000 won, so the transfer becomes 500,000
  // while the mark still holds 600,000. That mismatch is what turns "done" into "changed".
  edit(session_, Json{{"op", "setRule"}, {"name", "가람"}, {"patch", {{"ratePct", 50}}}});
  list = transfers(session_);
  const Json& changed = lineOf(list, "가람");
  EXPECT_EQ(changed["status"], "changed");
  EXPECT_EQ(changed["badges"][1], "금액 바뀜 · 표시 때 600,000원");
  EXPECT_EQ(labels(changed), (std::vector<std::string>{"보류", "다시 표시", "확인용 페이지"}));
  EXPECT_EQ(changed["actions"][1]["accessibleName"], "가람 지금 금액으로 이체 완료 다시 표시");
  EXPECT_EQ(list["progress"]["done"], 0);
  // The only mark no longer counts as done, so everything to be sent is remaining again, at the
  // new amount.
  EXPECT_EQ(list["progress"]["remainingKrw"], positiveTotal(list));
  EXPECT_EQ(list["progress"]["notes"][0], " · 표시한 뒤 금액이 바뀐 곳 1곳");
  ASSERT_EQ(list["paidNotes"].size(), 1u);
  EXPECT_EQ(list["paidNotes"][0], (Json{{"key", "가람"}, {"on", "2025-04-02"}, {"was", 600000}, {"changed", true}}));

  // Marking again takes the new amount; a done mark toggles off and leaves no empty period.
  paid("individual", "가람");
  EXPECT_EQ(lineOf(transfers(session_), "가람")["status"], "done");
  // The line is done at this point, so the same call now takes the mark off. It was the period's
  // last one, and the period's key must go with it.
  Json state = paid("individual", "가람")["state"];
  EXPECT_FALSE(state.contains("paid") && state["paid"].contains("예시 시즌")) << state["paid"].dump();
}

TEST_F(TransferList, ReturnedCountsAsRemainingAndOffersRetransfer) {
  paid("individual", "나래");
  // The explicit day overrides the helper's 04-02, which keeps the day of the return apart from
  // the day of the payment.
  edit(session_, Json{{"op", "toggleReturnedMark"}, {"kind", "individual"}, {"name", "나래"}, {"today", "2025-04-05"}});
  Json list = transfers(session_);
  const Json& line = lineOf(list, "나래");
  EXPECT_EQ(line["status"], "returned");
  EXPECT_EQ(line["badges"].back(), "돌아옴 · 4/5");
  EXPECT_EQ(labels(line), (std::vector<std::string>{"돌아옴 지우기", "다시 보냈어요", "확인용 페이지"}));
  EXPECT_EQ(list["progress"]["returnedKrw"], 333300);
  // Money that came back is still to be sent, so the remaining amount is the full total despite
  // the paid mark.
  EXPECT_EQ(list["progress"]["remainingKrw"], positiveTotal(list));
  EXPECT_EQ(list["progress"]["retransfer"]["label"], "돌아온 곳만 재이체 파일 받기");
  // "다시 보냈어요" marks it paid again and clears the return.
  paid("individual", "나래");
  EXPECT_EQ(lineOf(transfers(session_), "나래")["status"], "done");
}

TEST_F(TransferList, HeldRecipientHasNoPaidToggleAndLeavesProgress) {
  // Read before the hold, so the check below compares with the example's own count instead of a
  // fixed number.
  const int64_t total = transfers(session_)["progress"]["total"];
  // Uses callReply because a refusal is expected: a reason that is not accepted must fail the
  // edit.
  Json bad = callReply("session.edit", Json{{"session", session_},
                                            {"edit", {{"op", "setHold"}, {"kind", "individual"}, {"name", "가람"}, {"reason", "몰라요"}}}});
  EXPECT_FALSE(bad["ok"].get<bool>());
  edit(session_, Json{{"op", "setHold"}, {"kind", "individual"}, {"name", "가람"}, {"reason", "예금주 다름"}});
  Json list = transfers(session_);
  const Json& line = lineOf(list, "가람");
  EXPECT_EQ(labels(line), (std::vector<std::string>{"보류 풀기", "확인용 페이지"}));
  EXPECT_EQ(line["badges"].back(), "보류 · 예금주 다름");
  EXPECT_EQ(list["progress"]["total"], total - 1);
  // The held 600,000 won is 가람's whole transfer, shown here because the bank file leaves it out.
  EXPECT_EQ(list["holdLine"], "지급 보류 1곳 · 600,000원 (은행 대량이체 파일에서 뺐어요)");
  // A null reason releases the hold. With no hold left the "holds" key itself disappears from the
  // state.
  Json state = edit(session_, Json{{"op", "setHold"}, {"kind", "individual"}, {"name", "가람"}, {"reason", nullptr}})["state"];
  EXPECT_FALSE(state.contains("holds")) << state.dump();
}

TEST_F(TransferList, AgencyLineCarriesMembersFeeAndAgencyActions) {
  Json list = callValue("session.transfers", Json{{"session", session_}, {"signIn", true}});
  const Json& line = lineOf(list, "엔터 · 달엔터");
  EXPECT_EQ(line["badges"][0], "엔터");
  // rfind with position 0 tests for a prefix, so the members and the fee label are fixed while the
  // fee amount after them is left open.
  EXPECT_EQ(line["subLine"].get<std::string>().rfind("솔, 이슬 · 엔터피 ", 0), 0u) << line["subLine"];
  EXPECT_EQ(labels(line), (std::vector<std::string>{"보류", "이체 완료", "확인용 페이지", "확인 링크", "정산서 인쇄"}));
}

// A mark under the bare name comes from an older form: it belongs to the
// agency of that name when its amount is the agency's transfer.
TEST(TransferListOlderMarks, BareNameMarkGoesToTheAgencyWhoseTransferItEquals) {
  // A first session only supplies the agency's transfer. The old mark must carry exactly that
  // amount to be matched, and reading it here keeps the test valid if the example's figures
  // change.
  const int64_t probe = open(exampleState());
  const int64_t agencyTransfer = lineOf(transfers(probe), "엔터 · 달엔터")["transferKrw"];
  callReply("session.close", Json{{"session", probe}});
  Json state = exampleState();
  // Marks are stored by period, then by recipient key. This one has the bare name and no "keyed"
  // flag, which is the older form.
  state["paid"] = {{"예시 시즌", {{"달엔터", {{"amount", agencyTransfer}, {"on", "2025-03-30"}}}}}};
  const int64_t session = open(state);
  EXPECT_EQ(lineOf(transfers(session), "엔터 · 달엔터")["status"], "done");
  // Opening is enough to read the mark as the agency's; the edit is what shows how it is stored
  // afterwards: moved to the agency key, flagged as keyed, with the bare entry gone.
  Json after = edit(session, Json{{"op", "toggleReturnedMark"}, {"kind", "agency"}, {"name", "달엔터"}})["state"];
  const Json& marks = after["paid"]["예시 시즌"];
  EXPECT_FALSE(marks.contains("달엔터"));
  EXPECT_EQ(marks["엔터 · 달엔터"]["keyed"], true);
  EXPECT_EQ(marks["엔터 · 달엔터"]["returned"], "2025-04-02");
  callReply("session.close", Json{{"session", session}});
}

TEST_F(TransferList, FinalizeThenChangeListsTheChangeAndClearRemovesIt) {
  Json list = transfers(session_);
  EXPECT_EQ(list["final"]["text"], "확정하면 지금 이체액을 이 브라우저에 남기고, 계산이 바뀌면 알려 드려요.");
  // Finalizing keeps the present transfers as the reference; the later checks compare the
  // recalculated list with them.
  edit(session_, Json{{"op", "finalizeSeason"}});
  list = transfers(session_);
  EXPECT_EQ(list["final"]["side"], "4/2 확정 · 이체 2,430,953원");
  EXPECT_EQ(list["final"]["text"], "확정한 뒤 바뀐 곳이 없어요. 이체 목록 그대로 보내면 돼요.");
  edit(session_, Json{{"op", "setRule"}, {"name", "가람"}, {"patch", {{"ratePct", 50}}}});
  list = transfers(session_);
  EXPECT_EQ(list["final"]["changes"], Json::array({"가람 600,000원 → 500,000원"}));
  EXPECT_EQ(list["final"]["buttons"][0]["label"], "지금 값으로 다시 확정");
  // The season renamed after the change: still finalized, the change still listed.
  Json state = edit(session_, Json{{"op", "setSeasonConfig"}, {"patch", {{"season", "예시 시즌 3월"}}}})["state"];
  // One final, not two: the rename moves the record to the new key and updates the season name
  // inside it.
  EXPECT_EQ(state["finals"].size(), 1u);
  EXPECT_EQ(state["finals"]["예시 시즌 3월"]["season"], "예시 시즌 3월");
  list = transfers(session_);
  // Day and total are still those of the finalizing, so the rename neither finalized again nor
  // took in 가람's new amount.
  EXPECT_EQ(list["final"]["side"], "4/2 확정 · 이체 2,430,953원");
  EXPECT_EQ(list["final"]["changes"], Json::array({"가람 600,000원 → 500,000원"}));
  EXPECT_EQ(list["final"]["buttons"][1]["confirm"]["text"], "예시 시즌 3월 확정(4/2)을 지우면 확정 뒤 바뀐 이체를 더 비교하지 않아요");
  state = edit(session_, Json{{"op", "clearFinal"}})["state"];
  EXPECT_TRUE(state["finals"].empty());
}

// Renaming the season on this settlement takes its marks and holds along.
// Marks still under another name (renamed before the file was loaded, so
// nothing could tell it was this settlement) are pointed out and offered to
// move; nothing is re-keyed on its own.
TEST_F(TransferList, MarksUnderTheOldSeasonNameAreShownAndMovedOnlyWhenAsked) {
  paid("individual", "가람");
  paid("agency", "달엔터");
  edit(session_, Json{{"op", "setHold"}, {"kind", "individual"}, {"name", "나래"}, {"reason", "예금주 다름"}});
  Json state = edit(session_, Json{{"op", "setSeasonConfig"}, {"patch", {{"season", "예시 시즌 3월"}}}})["state"];
  // One period each: the rename moved the marks and the hold together and left no copy under the
  // old name.
  EXPECT_EQ(state["paid"].size(), 1u);
  EXPECT_EQ(state["holds"].size(), 1u);
  Json list = transfers(session_);
  EXPECT_EQ(lineOf(list, "가람")["status"], "done");
  EXPECT_TRUE(lineOf(list, "나래")["held"].get<bool>());
  EXPECT_TRUE(list["elsewhere"].empty());

  // Changing the season in the saved state, outside any session, recreates the case where nothing
  // could follow the rename. The marks stay under "예시 시즌 3월" while the settlement opens as "예시
  // 시즌". The old session is closed first because session_ is about to be replaced.
  callReply("session.close", Json{{"session", session_}});
  state["config"]["season"] = "예시 시즌";
  session_ = open(state);
  list = transfers(session_);
  EXPECT_EQ(lineOf(list, "가람")["status"], "none");
  // The note on the line carries the old mark's day and amount, although the status above stays
  // "none": it informs and does not count as paid.
  EXPECT_EQ(lineOf(list, "가람")["elsewhere"],
            "「예시 시즌 3월」에 4/2 600,000원 이체 완료로 표시돼 있어요. 은행 대량이체 파일에 다시 들어가요");
  EXPECT_FALSE(lineOf(list, "나래")["held"].get<bool>());
  EXPECT_EQ(lineOf(list, "나래")["elsewhere"],
            "「예시 시즌 3월」에 4/2 보류로 표시돼 있어요 (예금주 다름). 이 정산에서는 보류돼 있지 않아 은행 대량이체 파일에 들어가요");
  ASSERT_EQ(list["elsewhere"].size(), 1u);
  // 725,000 won is 600,000 for 가람 plus 125,000 for 달엔터. The hold on 나래 is counted separately and
  // adds no amount.
  EXPECT_EQ(list["elsewhere"][0]["text"],
            "「예시 시즌 3월」에 이체 완료로 표시한 곳 2곳 (725,000원)과 보류한 곳 1곳이 이 정산에는 표시돼 있지 않아요. "
            "시즌 이름이나 회차가 바뀌었으면 이 정산으로 옮겨 주세요.");
  // A copy, since it is sent back later as it came: the list itself supplies the complete edit
  // that moves the marks, and the test does not build its own.
  const Json move = list["elsewhere"][0]["action"]["edit"];
  // Paid and held recipients share one list of keys, so a single edit moves both kinds.
  EXPECT_EQ(move["keys"], Json::array({"가람", "엔터 · 달엔터", "나래"}));

  // Until moved, the checks and the export say these would be paid again.
  Json checks = callValue("analysis.checks", Json{{"session", session_}})["entries"];
  int paidElsewhere = 0, heldElsewhere = 0;
  for (const auto& c : checks) {
    // The comparison yields a bool, which adds 1 for a match and 0 otherwise.
    paidElsewhere += c["type"] == "다른 기간 이체 완료";
    if (c["type"] == "다른 기간 보류") {
      ++heldElsewhere;
      EXPECT_EQ(c["name"], "나래");
      EXPECT_EQ(c["tone"], "warn");
    }
  }
  EXPECT_EQ(paidElsewhere, 2);
  EXPECT_EQ(heldElsewhere, 1);
  Json exported = callValue("session.export", Json{{"session", session_}, {"scope", "all"}, {"today", "2025-04-03"}});
  // Two payments and one hold make three warnings, with the hold last.
  ASSERT_EQ(exported["warnings"].size(), 3u);
  EXPECT_EQ(exported["warnings"][0], "가람: 「예시 시즌 3월」에 4/2 이체 완료로 표시돼 있는데 은행 대량이체 파일에 들어갔어요");
  EXPECT_EQ(exported["warnings"][2], "나래: 「예시 시즌 3월」에 4/2 보류(예금주 다름)로 표시돼 있는데 은행 대량이체 파일에 들어갔어요");

  state = edit(session_, move)["state"];
  // Once emptied, the other period's key is removed too, so it is not offered for moving again.
  EXPECT_FALSE(state["paid"].contains("예시 시즌 3월"));
  EXPECT_FALSE(state["holds"].contains("예시 시즌 3월"));
  list = transfers(session_);
  EXPECT_EQ(lineOf(list, "가람")["status"], "done");
  EXPECT_TRUE(lineOf(list, "나래")["held"].get<bool>());
  EXPECT_EQ(list["holdLine"], "지급 보류 1곳 · 333,300원 (은행 대량이체 파일에서 뺐어요)");
  EXPECT_TRUE(list["elsewhere"].empty());
  // With nothing left to warn about, the key is absent altogether, not an empty array.
  EXPECT_FALSE(callValue("session.export", Json{{"session", session_}, {"scope", "all"}, {"today", "2025-04-03"}})
                   .contains("warnings"));
}

// Another round set moves the period key as a rename does: a hold set under
// it is pointed out, never carried over on its own.
TEST_F(TransferList, HoldUnderOtherRoundsOfTheSeasonIsPointedOut) {
  // Reads the real period key from the fixture's session and appends a round to it, so the hold
  // belongs to the same season but to a different key.
  const std::string before = transfers(session_)["period"];
  Json state = exampleState();
  state["holds"] = {{before + " · 2회차", {{"가람", {{"reason", "계좌 확인 중"}, {"on", "2025-04-02"}}}}}};
  // A second session beside the fixture's; this test closes it itself, and TearDown closes the
  // other.
  const int64_t other = open(state);
  Json list = transfers(other);
  EXPECT_FALSE(lineOf(list, "가람")["held"].get<bool>());
  ASSERT_EQ(list["elsewhere"].size(), 1u);
  EXPECT_EQ(list["elsewhere"][0]["keys"], Json::array({"가람"}));
  callReply("session.close", Json{{"session", other}});
}

// Returns the first match, or null when there is none, so callers assert before dereferencing. The
// pointer leads into entries and is lost when entries is assigned again.
const Json* entryOfType(const Json& entries, const std::string& type) {
  for (const auto& e : entries)
    if (e["type"] == type) return &e;
  return nullptr;
}

// The paying checks: a change after finalizing, a performer left out at
// finalizing and calculated again, and an account changed since it was paid.
TEST_F(TransferList, PayingChecksFollowFinalAndMarks) {
  const Json choose{{"session", session_}, {"choices", {{"excluded", Json::array({"가람"})}}}};
  edit(session_, Json{{"op", "finalizeSeason"}});
  // Leaving out 가람 takes 1,000,000 won off donations of 5,000,000. 라온's 1% MC fee falls from
  // 50,000 to 40,000 and the 10% VAT on it from 5,000 to 4,000, so the transfer drops by 11,000,
  // from 155,000 to 144,000.
  callValue("session.choose", choose);
  Json entries = callValue("analysis.checks", Json{{"session", session_}})["entries"];
  const Json* changed = entryOfType(entries, "확정 뒤 바뀜");
  ASSERT_TRUE(changed);
  // 라온's MC fee is a share of every donation, so it moves too.
  EXPECT_EQ((*changed)["text"], "가람 빠짐 (확정 때 600,000원) · 라온 155,000원 → 144,000원 · 확정한 이체액과 달라요");

  edit(session_, Json{{"op", "finalizeSeason"}});  // finalized without 가람
  // An empty list brings 가람 back into the calculation, while the latest final was made without
  // this performer.
  callValue("session.choose", Json{{"session", session_}, {"choices", {{"excluded", Json::array()}}}});
  entries = callValue("analysis.checks", Json{{"session", session_}})["entries"];
  const Json* back = entryOfType(entries, "확정 때 뺀 출연자");
  ASSERT_TRUE(back);
  EXPECT_EQ((*back)["name"], "가람");
  // The entry offers to leave the performer out again, as at finalizing.
  EXPECT_EQ((*back)["acts"][0]["kind"], "excludePerformers");

  paid("individual", "나래");
  // Only the account changes after the payment; the amount stays, so this is a separate check from
  // a changed transfer.
  edit(session_, Json{{"op", "setRule"}, {"name", "나래"}, {"patch", {{"account", "국민 · 999-111-222333 · 나래"}}}});
  entries = callValue("analysis.checks", Json{{"session", session_}})["entries"];
  const Json* account = entryOfType(entries, "계좌 바뀜");
  ASSERT_TRUE(account);
  EXPECT_EQ((*account)["name"], "나래");
  // Held, it is not asked about.
  edit(session_, Json{{"op", "setHold"}, {"kind", "individual"}, {"name", "나래"}, {"reason", "계좌 확인 중"}});
  EXPECT_FALSE(entryOfType(callValue("analysis.checks", Json{{"session", session_}})["entries"], "계좌 바뀜"));
}

// A team's write log is read from the earliest last payment of the changed
// accounts that are asked about, at the start of that day in Korean time.
TEST_F(TransferList, WriteLogStartsAtTheEarliestChangedAccountsPayment) {
  // Both marks go through edit directly because each needs its own day, which paid() does not
  // take.
  edit(session_, Json{{"op", "togglePaidMark"}, {"kind", "individual"}, {"name", "가람"}, {"today", "2025-04-02"}});
  edit(session_, Json{{"op", "togglePaidMark"}, {"kind", "individual"}, {"name", "나래"}, {"today", "2025-04-05"}});
  // Reads the overview afresh on each call; "none" stands for a reply without writesSince.
  const auto since = [&] {
    return callValue("session.overview", Json{{"session", session_}})["checks"].value("writesSince", std::string("none"));
  };
  // Both are paid, but no account has changed yet, so there is no reason to read the log.
  EXPECT_EQ(since(), "none");
  edit(session_, Json{{"op", "setRule"}, {"name", "나래"}, {"patch", {{"account", "국민 · 999-111-222333 · 나래"}}}});
  // Midnight of the payment day with the Korean offset, which is 15:00 UTC on 04-04.
  EXPECT_EQ(since(), "2025-04-05T00:00:00+09:00");
  edit(session_, Json{{"op", "setRule"}, {"name", "가람"}, {"patch", {{"account", "국민 · 999-111-222444 · 가람"}}}});
  // Two changed accounts now: the earlier payment, 가람's on 04-02, sets the start.
  EXPECT_EQ(since(), "2025-04-02T00:00:00+09:00");
  edit(session_, Json{{"op", "setHold"}, {"kind", "individual"}, {"name", "가람"}, {"reason", "계좌 확인 중"}});
  // A held recipient is not asked about, so 가람 drops out and the start moves forward to 나래's
  // payment.
  EXPECT_EQ(since(), "2025-04-05T00:00:00+09:00");
}

TEST(TransferListFinal, ConditionsThatDifferFromTheLastSeason) {
  Json state = exampleState();
  // A final of another season, written straight into the state. The comparison uses "rows", the
  // pay conditions kept per performer, so "transfers" can be empty.
  state["finals"] = {{"지난 시즌",
                      {{"season", "지난 시즌"},
                       {"on", "2025-02-28"},
                       {"keyed", true},
                       {"transfers", Json::object()},
                       {"rows",
                        {{"가람", {{"ratePct", 50}, {"taxMode", "none"}, {"payee", "가람"}}},
                         {"나래", {{"ratePct", 33.333}, {"taxMode", "none"}, {"payee", "나래"}}},
                         {"솔", {{"ratePct", 50}, {"taxMode", "withholding33"}, {"payee", "솔"}}}}}}}};
  const int64_t session = open(state);
  Json last = transfers(session)["final"]["lastFinal"];
  // 나래's conditions agree with the present ones and are not listed, which leaves two of the three.
  EXPECT_EQ(last["heading"], "지난 확정(지난 시즌 · 2/28)과 지급 조건이 다른 BJ 2명");
  // 솔 was paid directly with 3.3% withheld and now goes through 달엔터, so both the payee and the tax
  // mode are named; the unchanged 50% rate is not.
  EXPECT_EQ(last["lines"], Json::array({"가람 지급률 50% → 60%", "솔 받는 곳 개인 → 달엔터 · 세금 3.3% 원천징수 → 세금 없음"}));
  callReply("session.close", Json{{"session", session}});
}

TEST(TransferListEdits, MarkEditsNeedARecipientOfTheSettlement) {
  const int64_t session = open(exampleState());
  // Sent through callReply because the refusal itself is the result: a mark for a name outside the
  // settlement must not be accepted.
  Json reply = callReply("session.edit", Json{{"session", session}, {"edit", {{"op", "togglePaidMark"}, {"kind", "individual"}, {"name", "없는이"}}}});
  EXPECT_FALSE(reply["ok"].get<bool>());
  callReply("session.close", Json{{"session", session}});
}

}  // namespace

namespace {

// The calendar file's bytes as the page saves them.
std::string calendarText(int64_t session) {
  // The file arrives in the byte vector given to the API call, not in its JSON reply, so this
  // bypasses callReply. The tests read the file name from the reply separately.
  std::vector<uint8_t> bytes;
  tb::api::call("session.calendar", Json{{"session", session}, {"now", "20250408T010203Z"}}.dump(), {}, bytes);
  return std::string(bytes.begin(), bytes.end());
}

// The withholding card and the pay-date card come with the list; the calendar
// file follows the date or the cycle, and the card's wording the platform.
TEST_F(TransferList, WithholdingAndPayDateCards) {
  // "today" is passed because the card counts days from it: 04-01 to 04-10 gives the "9일 뒤" below.
  Json list = callValue("session.transfers", Json{{"session", session_}, {"today", "2025-04-01"}});
  ASSERT_TRUE(list["withholding"].is_object());
  EXPECT_EQ(list["withholding"]["heading"].get<std::string>().rfind("원천세 신고 ", 0), 0u);
  const Json& pay = list["payDate"];
  EXPECT_EQ(pay["side"], "4월 10일 (목)");
  // Cuts the "합계 " prefix off the list's own total, so both texts must show the same amount. The
  // length is in bytes, which suits substr on UTF-8 text.
  EXPECT_EQ(pay["text"], "9일 뒤 " + list["total"].get<std::string>().substr(std::string("합계 ").size()) + "을 보낼 예정이에요");
  EXPECT_EQ(pay["calendar"], "캘린더에 알림 넣기");
  EXPECT_EQ(pay["statuses"]["saved"], "캘린더 파일을 받았어요. 휴대폰에서 열면 캘린더에 추가돼요");
  Json ics = callReply("session.calendar", Json{{"session", session_}, {"now", "20250401T010203Z"}});
  EXPECT_EQ(ics["value"]["name"], "예시 시즌_정산예정일_2025-04-10.ics");

  // Two days before, not finalized: a warning; finalized, the finalized total and no tone.
  list = callValue("session.transfers", Json{{"session", session_}, {"today", "2025-04-08"}});
  EXPECT_EQ(list["payDate"]["tone"], "warn");
  edit(session_, Json{{"op", "finalizeSeason"}, {"today", "2025-04-08"}});
  // The desktop flag changes the wording only: the file is "saved" there, where the first card
  // above says "received".
  list = callValue("session.transfers", Json{{"session", session_}, {"today", "2025-04-08"}, {"desktop", true}});
  EXPECT_EQ(list["payDate"]["tone"], "");
  EXPECT_NE(list["payDate"]["text"].get<std::string>().find("확정해 둬서"), std::string::npos);
  EXPECT_EQ(list["payDate"]["statuses"]["saved"], "캘린더 파일을 저장했어요. 열면 캘린더에 추가돼요");

  // A weekly cycle instead of the date: the next Monday, a repeating event.
  edit(session_, Json{{"op", "setPayDate"}, {"date", nullptr}});
  edit(session_, Json{{"op", "setPayCycle"}, {"cycle", {{"every", "week"}, {"weekday", 1}}}});
  list = callValue("session.transfers", Json{{"session", session_}, {"today", "2025-04-08"}});
  // 2025-04-08 is a Tuesday, so the next Monday is 04-14. The calendar file below must start on
  // that same day.
  EXPECT_EQ(list["payDate"]["side"], "매주 월요일 · 다음 4월 14일 (월)");
  EXPECT_EQ(list["payDate"]["calendar"], "캘린더에 반복 알림 넣기");
  ics = callReply("session.calendar", Json{{"session", session_}, {"now", "20250408T010203Z"}});
  EXPECT_EQ(ics["value"]["name"], "정산주기_매주월요일.ics");
  const std::string text = calendarText(session_);
  // Searching with the line breaks on both sides makes sure the rule is a whole line of its own,
  // ended by CRLF as the calendar format asks.
  EXPECT_NE(text.find("\r\nRRULE:FREQ=WEEKLY;BYDAY=MO\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("DTSTART;VALUE=DATE:20250414"), std::string::npos) << text;

  // Without a date or a cycle: the hint, no calendar button, and the file refused in Korean.
  edit(session_, Json{{"op", "setPayCycle"}, {"cycle", nullptr}});
  // Neither a date nor a cycle is left at this point, so only the hint can be shown.
  list = transfers(session_);
  EXPECT_EQ(list["payDate"]["text"], "BJ · 엔터에 보내는 날을 정해 두면 2일 전부터 알려 드려요.");
  EXPECT_FALSE(list["payDate"].contains("calendar"));
  Json refused = callReply("session.calendar", Json{{"session", session_}});
  EXPECT_FALSE(refused["ok"].get<bool>());
}

TEST(TransferListCards, NoWithholdingCardWhenNobodyHasTaxWithheld) {
  Json state = exampleState();
  state["config"]["defaultTaxMode"] = "none";
  // A rule's own tax mode goes before the default, so changing the default alone would not be
  // enough. The binding refers into state, and erasing a key a rule does not have does nothing.
  for (auto& [name, rule] : state["rules"].items()) rule.erase("taxMode");
  const int64_t session = open(state);
  // The card is null, not an object with zero amounts.
  EXPECT_TRUE(transfers(session)["withholding"].is_null());
  callReply("session.close", Json{{"session", session}});
}

}  // namespace
