// Edits of the settle session that mend earlier faults: agency renames that
// refuse blank and duplicate names, the carry-over answer remembered per
// season in the stored state, and a season renamed with its final and marks
// (judged on their amounts, or made during this visit).
#include <gtest/gtest.h>

#include <tuple>

#include "core/engine/payout_state.h"
#include "core/engine/stored_fields.h"
#include "core/engine/state_ops.h"
#include "core/session/edits.h"

using namespace tb;
using namespace tb::session;

namespace {

engine::PayoutState twoAgencies() {
  engine::PayoutState s = engine::defaultState();
  s.enabled = true;
  s.config.agencies = {engine::AgencyRecord{"별엔터", 1000, "vat10"}, engine::AgencyRecord{"ＡＢ엔터", {}, "none"}};
  s.rules["하늘"].agency = "별엔터";
  s.rules["하늘"].agencyFeeBp = 500;
  return s;
}

}  // namespace

TEST(SessionEdits, RenameAgencyRefusesBlankAndDuplicateNames) {
  struct Case {
    size_t index;
    const char* name;
    bool ok;
  } cases[] = {
      {0, "", false},
      {0, " \u3000", false},
      {0, "AB엔터", false},     // the other agency after NFKC
      {1, " 별엔터 ", false},   // trimmed
      {0, "별엔터", true},      // its own name again
      {5, "새엔터", false},     // no such agency
  };
  for (const auto& c : cases) {
    auto r = renameAgencyChecked(twoAgencies(), c.index, c.name);
    EXPECT_EQ(bool(r), c.ok) << c.name;
  }
  EXPECT_EQ(renameAgencyChecked(twoAgencies(), 0, "").error(), "엔터 이름을 적어 주세요.");
  EXPECT_EQ(renameAgencyChecked(twoAgencies(), 0, "AB엔터").error(), "「AB엔터」 엔터가 이미 있어요. 다른 이름을 적어 주세요.");
  // A refused name leaves the members where they were; a good one takes them along.
  auto renamed = renameAgencyChecked(twoAgencies(), 0, " 달엔터 ");
  ASSERT_TRUE(renamed);
  EXPECT_EQ(renamed->config.agencies[0].name, "달엔터");
  EXPECT_EQ(renamed->rules.find("하늘")->agency, "달엔터");
}

TEST(SessionEdits, DeleteAgencySendsMembersBackToIndividualPay) {
  engine::PayoutState s = deleteAgency(twoAgencies(), 0);
  ASSERT_EQ(s.config.agencies.size(), 1u);
  EXPECT_EQ(s.rules.find("하늘")->agency, "");
  EXPECT_FALSE(s.rules.find("하늘")->agencyFeeBp.has_value());
}

TEST(SessionEdits, P2pSiteChoiceStoresOnlyWhatDiffersFromTheDefault) {
  engine::PayoutState s = engine::defaultState();
  s = setP2pSite(s, "kakao", "normal");  // kakao is normal already
  EXPECT_TRUE(s.config.p2pSiteRules.empty());
  s = setP2pSite(s, "zzsite", "normal");  // an unrecognised site keeps any choice
  EXPECT_EQ(*s.config.p2pSiteRules.find("zzsite"), "normal");
  s = setP2pSite(s, "ka", "p2p");
  EXPECT_EQ(*s.config.p2pSiteRules.find("ka"), "p2p");
  s = setP2pSite(s, "카카오", "normal");
  EXPECT_FALSE(s.config.p2pSiteRules.contains("ka"));
}

TEST(SessionEdits, KeptCarryOverStaysKeptForThatSeason) {
  engine::PayoutState s = engine::defaultState();
  s.enabled = true;
  s.config.season = "겨울 시즌";
  s.rules["하늘"].supports = {{"교통", 10000}};
  ASSERT_TRUE(engine::carryOver(s, "봄시즌"));

  SessionInputs in;
  in.state = s;
  auto kept = applyEdit(in, Json{{"op", "keepCarryOver"}}, EditContext{true, "봄시즌", {}});
  ASSERT_TRUE(kept);
  // Stored and read back, as the next visit finds it.
  engine::PayoutState again = engine::readState(std::string_view(engine::serializeState(kept->state)));
  EXPECT_FALSE(engine::carryOver(again, "봄시즌"));
  EXPECT_TRUE(engine::carryOver(again, "여름시즌"));
  // Clearing still works, and sets the file's season.
  auto cleared = applyEdit(in, Json{{"op", "clearCarryOver"}}, EditContext{true, "봄시즌", {}});
  ASSERT_TRUE(cleared);
  EXPECT_EQ(cleared->state.config.season, "봄시즌");
  EXPECT_FALSE(engine::carryOver(cleared->state, "봄시즌"));
}

TEST(SessionEdits, KeptSeasonsAreReadDefensively) {
  engine::PayoutState s = engine::readState(
      std::string_view(R"({"v":2,"carryOverKept":[1," 봄시즌 ","","봄시즌",null,"여름"]})"));
  EXPECT_EQ(s.carryOverKept, (std::vector<std::string>{"봄시즌", "여름"}));
  EXPECT_FALSE(engine::readState(std::string_view(R"({"v":2,"carryOverKept":"봄"})")).carryOverKept.size());
  EXPECT_FALSE(engine::toJson(engine::defaultState()).contains("carryOverKept"));
}

TEST(SessionEdits, PayDateStoresOnlyARealDate) {
  SessionInputs in;
  EditContext ctx;
  auto set = applyEdit(in, Json{{"op", "setPayDate"}, {"date", "2025-04-10"}}, ctx);
  ASSERT_TRUE(set);
  auto typing = applyEdit(*set, Json{{"op", "setPayDate"}, {"date", "2025-02-30"}}, ctx);
  EXPECT_EQ(typing->state.config.payDate, "2025-04-10");
  auto cleared = applyEdit(*set, Json{{"op", "setPayDate"}, {"date", ""}}, ctx);
  EXPECT_FALSE(cleared->state.config.payDate.has_value());
  EXPECT_EQ(applyEdit(in, Json{{"op", "fly"}}, ctx).error(), "알 수 없는 설정 바꾸기예요: fly");
}

// A stored state of the older form (final without "keyed" or a summary, the
// agency under its bare name; marks without "keyed"): renaming the season on
// that settlement takes the final and the marks to the new name; the same
// name typed on another season's file leaves them under the old one.
TEST(SessionEdits, RenamedSeasonTakesItsFinalAndMarksAlong) {
  const engine::PayoutState stored = engine::readState(std::string_view(R"({
    "enabled": true, "config": {"season": "봄 시즌"},
    "paid": {"봄 시즌": {"가람": {"amount": 600000, "on": "2025-04-02"}}},
    "holds": {"봄 시즌": {"나래": {"reason": "계좌 확인 중", "on": "2025-04-02"}}},
    "finals": {"봄 시즌": {"season": "봄 시즌", "on": "2025-04-02", "transfers": {"가람": 600000, "달엔터": 125000},
                          "transferTotal": 725000}}})"));
  ASSERT_TRUE(stored.finals.contains("봄 시즌"));
  engine::SettlementResult result;
  for (auto [kind, name, krw] : {std::tuple{"individual", "가람", 600000}, {"agency", "달엔터", 125000}}) {
    engine::Recipient r;
    r.kind = kind;
    r.name = name;
    r.transferKrw = krw;
    result.recipients.push_back(r);
  }
  SessionInputs in;
  in.state = stored;
  const EditContext ctx{true, "봄 시즌", {}, &result, "봄 시즌"};
  const Json rename{{"op", "setSeasonConfig"}, {"patch", {{"season", "2025 봄 시즌"}}}};

  auto renamed = applyEdit(in, rename, ctx);
  ASSERT_TRUE(renamed);
  // Stored and read back: one final, one mark, one hold, all under the new name.
  const engine::PayoutState s = engine::readState(std::string_view(engine::serializeState(renamed->state)));
  ASSERT_EQ(s.finals.size(), 1u);
  EXPECT_EQ(engine::stored::text(*s.finals.find("2025 봄 시즌"), "season"), "2025 봄 시즌");
  EXPECT_EQ(engine::stored::text(*s.finals.find("2025 봄 시즌"), "on"), "2025-04-02");
  ASSERT_EQ(s.paid.size(), 1u);
  EXPECT_EQ(s.paid.find("2025 봄 시즌")->find("가람")->amount, 600000);
  ASSERT_EQ(s.holds.size(), 1u);
  EXPECT_TRUE(s.holds.find("2025 봄 시즌")->contains("나래"));

  // Another season's file (every amount differs) under the old name.
  for (auto& r : result.recipients) r.transferKrw += 1000;
  auto newSeason = applyEdit(in, rename, ctx);
  ASSERT_TRUE(newSeason);
  EXPECT_TRUE(newSeason->state.finals.contains("봄 시즌"));
  EXPECT_TRUE(newSeason->state.paid.contains("봄 시즌"));
  EXPECT_TRUE(newSeason->state.holds.contains("봄 시즌"));
  EXPECT_EQ(newSeason->state.config.season, "2025 봄 시즌");
}

// Marked during this visit, then the amount changed, then renamed letter by
// letter: the mark follows each step. A mark from an earlier visit whose
// amount changed too cannot be told from another season's and stays.
// Clearing last season's lines for the file's season moves this visit's too.
TEST(SessionEdits, WhatThisVisitMarkedFollowsARenameWhateverTheAmount) {
  engine::SettlementResult result;
  for (auto [kind, name] : {std::pair{"individual", "가람"}, {"agency", "달엔터"}}) {
    engine::Recipient r;
    r.kind = kind;
    r.name = name;
    r.transferKrw = 100000;
    result.recipients.push_back(r);
  }
  SessionInputs in;
  in.state.enabled = true;
  in.state.config.season = "봄";
  in.state.paid["봄"]["엔터 · 달엔터"] = engine::PaidMark{90000, "2025-03-30", true, std::nullopt, std::nullopt};
  EditContext ctx{true, "봄", {}, &result, "봄"};
  auto marked = applyEdit(in, Json{{"op", "togglePaidMark"}, {"kind", "individual"}, {"name", "가람"}}, ctx);
  ASSERT_TRUE(marked);
  result.recipients[0].transferKrw = 120000;  // a rate edited since
  auto step = std::move(marked).value();
  for (const char* name : {"봄 ", "봄 A"}) {
    auto renamed = applyEdit(step, Json{{"op", "setSeasonConfig"}, {"patch", {{"season", name}}}}, ctx);
    ASSERT_TRUE(renamed);
    step = std::move(renamed).value();
    ctx.period = name;
  }
  EXPECT_EQ(step.state.paid.find("봄 A")->find("가람")->amount, 100000);
  EXPECT_FALSE(step.state.paid.find("봄 A")->contains("엔터 · 달엔터"));
  EXPECT_EQ(step.state.paid.find("봄")->find("엔터 · 달엔터")->amount, 90000);
  EXPECT_EQ(step.state.paid.size(), 2u);

  // Last season's lines cleared for the file's season: the same, whatever the amounts.
  auto fresh = applyEdit(step, Json{{"op", "clearCarryOver"}}, EditContext{true, "여름", {}, &result, "봄 A"});
  ASSERT_TRUE(fresh);
  EXPECT_EQ(fresh->state.paid.find("여름")->find("가람")->amount, 100000);
  EXPECT_EQ(fresh->state.paid.find("봄")->find("엔터 · 달엔터")->amount, 90000);
  EXPECT_FALSE(fresh->state.paid.contains("봄 A"));
}
