// The settle screen's step table: which steps apply, the file blocker's
// order and texts, and where answered marks live.
#include <gtest/gtest.h>

#include <memory>
#include <span>
#include <stdexcept>
#include <string>

#include "core/engine/payout_state.h"
#include "core/engine/platform_presets.h"
#include "core/session/edits.h"
#include "core/session/session.h"
#include "core/session/steps.h"

using namespace tb;
using namespace tb::session;

namespace {

// Checks the settle screen's steps, from plain facts to the texts shown: which steps apply, what
// blocks a file, which are answered and how their summaries read. Most tests fill a SettleFacts by
// hand and pass it to steps(); it holds bare pointers to a state and a file interpretation, so
// both must outlive the call. Answer marks go through applyEdit(), which returns new inputs and
// leaves the old ones as they were. The session tests instead open CSV text and read the resulting
// view.
engine::PayoutState payoutOn(const std::string& platform) {
  engine::PayoutState s = engine::defaultState();
  s.enabled = true;
  s.config = engine::applyPreset(s.config, platform);
  return s;
}

// A small interpretation that reads well: donor and amount columns, rows read.
import::FileInterpretation goodFile() {
  import::FileInterpretation fi;
  fi.mapping["참여BJ"] = import::Role::group;
  fi.mapping["후원자"] = import::Role::subject;
  fi.mapping["후원하트"] = import::Role::amount;
  // Equal counts mean that no row was skipped. Tests that need a bad file start from this one and
  // spoil a single thing.
  fi.rowCount = fi.readCount = 3;
  return fi;
}

// Joins the ids of the applying steps in the order steps() gives them, so one string comparison
// checks both the choice and the order.
std::string applying(const SettleFacts& f) {
  std::string out;
  for (const auto& s : steps(f))
    if (s.applies) out += (out.empty() ? "" : " ") + s.id;
  return out;
}

// Returns a reference into the caller's vector, so pass a named vector that stays alive, not the
// result of steps() itself. An unknown id throws, which gtest reports as a failure.
const Step& stepOf(const std::vector<Step>& all, std::string_view id) {
  for (const auto& s : all)
    if (s.id == id) return s;
  throw std::runtime_error("no step " + std::string(id));
}

}  // namespace

TEST(SettleSteps, TableKeepsItsFixedOrder) {
  std::string ids;
  // Lists the whole table, whether or not a step applies to a given state, so a step that is added
  // or moved has to be changed here too.
  for (const auto& t : stepTexts()) ids += std::string(ids.empty() ? "" : " ") + std::string(t.id);
  EXPECT_EQ(ids, "platform file season fees company rate agencyFee rates agency p2p mc tax ranks unassigned extras payday");
}

// Comparing the rows shows the rules. With payout off only platform and file remain, plus
// unassigned when the file has such donations. PandaTV brings the company step and YouTube the
// fees step. The rates step appears once payout is on and a file is there, and ranks comes either
// from rounds in the file or from prizes in the state.
TEST(SettleSteps, ApplicabilityFollowsPayoutFileAndBasis) {
  import::FileInterpretation withRounds = goodFile();
  withRounds.rounds = {"3회차"};
  withRounds.unassigned.push_back({"k1", "3회차", "", "가", 30, "", ""});
  import::FileInterpretation prizesOnly = goodFile();
  engine::PayoutState off = engine::defaultState();
  engine::PayoutState panda = payoutOn("panda");
  engine::PayoutState youtube = payoutOn("youtube");
  engine::PayoutState pandaPrizes = panda;
  pandaPrizes.config.rankPrizes = {{"실장", 10000}};
  struct Case {
    const char* what;
    const engine::PayoutState* state;
    const import::FileInterpretation* fi;
    const char* want;
  } cases[] = {
      {"payout off, no file", &off, nullptr, "platform file"},
      {"payout off keeps unassigned", &off, &withRounds, "platform file unassigned"},
      {"gross without fees: company, no fees", &panda, nullptr,
       "platform file season company rate agencyFee agency mc tax extras payday"},
      {"net basis: fees, no company", &youtube, nullptr,
       "platform file season fees rate agencyFee agency mc tax extras payday"},
      {"file with rounds and unassigned", &panda, &withRounds,
       "platform file season company rate agencyFee rates agency mc tax ranks unassigned extras payday"},
      {"prizes alone bring ranks", &pandaPrizes, &prizesOnly,
       "platform file season company rate agencyFee rates agency mc tax ranks extras payday"},
  };
  for (const auto& c : cases) {
    SettleFacts f;
    f.state = c.state;
    f.file.loaded = c.fi != nullptr;
    f.file.computed = c.fi;
    f.file.textLines = 2;
    EXPECT_EQ(applying(f), c.want) << c.what;
  }
  // Unassigned donations of rounds left out of the calculation ask nothing.
  SettleFacts f;
  f.state = &off;
  f.file = FileStatus{true, &withRounds, {}, 2};
  // The one unassigned donation belongs to 3회차, so choosing only 4회차 drops the step that the same
  // file and state brought in the table above.
  f.rounds = std::vector<std::string>{"4회차"};
  EXPECT_EQ(applying(f), "platform file");
}

// Two rows fix the order of the checks. The first has no interpretation and no lines, yet must ask
// for a file; the stream-donation row also lacks its amount column, yet must name the platform.
TEST(SettleSteps, FileBlockerTakesTheFirstThatHolds) {
  engine::PayoutState panda = payoutOn("panda");
  engine::PayoutState youtube = payoutOn("youtube");
  import::FileInterpretation good = goodFile();
  import::FileInterpretation noAmount = goodFile();
  noAmount.mapping.erase("후원하트");
  import::FileInterpretation nothingRead = goodFile();
  // rowCount stays 3, so this file has rows, but none of them could be read.
  nothingRead.readCount = 0;
  import::FileInterpretation hearts = goodFile();
  // One heart is worth 100 won. Read as plain won, 50 hearts would count as 50 won instead of
  // 5,000, the hundredth that the message speaks of.
  hearts.unitKrw = 100;
  // A PandaTV stream-donation file with no rows for YouTube, and no donor column either.
  import::FileInterpretation otherPlatform = noAmount;
  otherPlatform.streamDonate = import::StreamDonateUse{{}, "panda", "youtube"};
  otherPlatform.streamDonate->mix.panda.rows = 4;
  struct Case {
    const char* what;
    bool loaded;
    const import::FileInterpretation* fi;
    std::optional<std::string> error;
    int64_t lines;
    const engine::PayoutState* state;
    std::optional<std::string> want;
  } cases[] = {
      {"no file", false, nullptr, {}, 0, &panda, "후원 파일을 먼저 올려 주세요"},
      {"interpretation failed", true, nullptr, "boom", 2, &panda,
       "파일을 계산하지 못했어요. 열 인식을 바꾸거나 다른 파일을 올려 주세요. 원래 오류: boom"},
      {"empty text", true, &good, {}, 0, &panda, "파일이 비어 있어요. 플랫폼에서 후원 내역을 다시 받아 올려 주세요"},
      {"header only", true, &good, {}, 1, &panda, "제목 줄만 있고 후원 줄이 없어요. 후원이 있었던 기간으로 다시 받아 주세요"},
      {"no amount column", true, &noAmount, {}, 2, &panda,
       "후원자와 금액 칸을 찾지 못했어요. 플랫폼에서 받은 후원 내역 파일이 맞는지 확인하거나 「열 인식 바꾸기」로 칸을 정해 주세요"},
      {"no row read", true, &nothingRead, {}, 2, &panda, "후원 줄을 하나도 읽지 못했어요. 열 인식을 바꾸거나 다른 파일을 올려 주세요"},
      {"stream-donation mismatch comes before the file problem", true, &otherPlatform, {}, 2, &youtube,
       "이 스트림 도네이트 파일은 팬더티비 후원 파일이에요. 지금 플랫폼(유튜브)에는 넣을 후원이 없어요. 「플랫폼」에서 팬더티비를 골라 주세요"},
      {"hearts under a won platform", true, &hearts, {}, 2, &youtube,
       "이 파일은 팬더티비 후원(하트 1개 100원)인데 플랫폼을 「유튜브」로 골랐어요. 이대로면 금액이 100분의 1로 계산돼요. 「플랫폼」에서 팬더티비를 골라 주세요"},
      {"hearts under PandaTV", true, &hearts, {}, 2, &panda, std::nullopt},
      {"a good file", true, &good, {}, 2, &youtube, std::nullopt},
  };
  for (const auto& c : cases) {
    FileStatus file{c.loaded, c.fi, c.error, c.lines};
    EXPECT_EQ(fileBlocker(file, *c.state), c.want) << c.what;
  }
  // Payout off: the unit is not the platform's business.
  engine::PayoutState off = youtube;
  off.enabled = false;
  // The same file is blocked in the table under the same platform; only the enabled flag differs.
  EXPECT_EQ(fileBlocker(FileStatus{true, &hearts, {}, 2}, off), std::nullopt);
}

TEST(SettleSteps, BlankLinesAndTheByteOrderMarkDoNotCount) {
  EXPECT_EQ(nonBlankLines("\xEF\xBB\xBF"), 0);
  EXPECT_EQ(nonBlankLines("\xEF\xBB\xBF  \r\n\n"), 0);
  // The literal is split after the byte order mark because a hex escape swallows every hex digit
  // that follows, and the "a" would become part of it. Lines holding just a space or a tab are not
  // counted, which leaves 1.
  EXPECT_EQ(nonBlankLines("\xEF\xBB\xBF" "a,b\r\n \n\t\n"), 1);
  // The last line counts even without a line break at its end.
  EXPECT_EQ(nonBlankLines("a,b\n\n1,2"), 2);
}

TEST(SettleSteps, FileBoundMarksBelongToTheFile) {
  engine::PayoutState state = payoutOn("panda");
  import::FileInterpretation fi = goodFile();
  fi.unassigned.push_back({"k1", "", "", "가", 30, "", ""});
  SessionInputs in;
  in.state = state;
  EditContext ctx{true, "봄시즌", {}};
  auto marked = applyEdit(in, Json{{"op", "markAnswered"}, {"step", "unassigned"}}, ctx);
  ASSERT_TRUE(marked);
  // Builds on the inputs returned by the first edit; starting again from in would lose the
  // unassigned mark.
  marked = applyEdit(*marked, Json{{"op", "markAnswered"}, {"step", "season"}}, ctx);
  ASSERT_TRUE(marked);
  // Neither edit names "file", yet it stands in the list, and it is also what remains after the
  // reset below.
  EXPECT_EQ(marked->fileMarks, (std::vector<std::string>{"file", "unassigned"}));
  // The season answer goes into the state instead, apart from the marks that are tied to this
  // file.
  EXPECT_EQ(marked->state.answered, (std::vector<std::string>{"season"}));

  SettleFacts f;
  f.state = &marked->state;
  f.file = FileStatus{true, &fi, {}, 2};
  f.fileMarks = marked->fileMarks;
  auto all = steps(f);
  EXPECT_TRUE(stepOf(all, "unassigned").answered);
  // Passed over with "나중에 할게요": nothing marked, still pending.
  EXPECT_FALSE(stepOf(all, "rate").answered);
  EXPECT_TRUE(stepOf(all, "rate").pending);
  EXPECT_FALSE(stepOf(all, "file").pending);

  // The result gets its own variable, so marked, which f.state points into, stays unchanged.
  auto reset = applyEdit(*marked, Json{{"op", "resetAnswers"}}, ctx);
  ASSERT_TRUE(reset);
  EXPECT_EQ(reset->fileMarks, (std::vector<std::string>{"file"}));
  EXPECT_TRUE(reset->state.answered.empty());
  // An id outside the step table is refused, not stored as a mark.
  EXPECT_FALSE(applyEdit(*reset, Json{{"op", "markAnswered"}, {"step", "nope"}}, ctx));
}

TEST(SettleSteps, HeaderOnlyFileIsBlockedWithItsText) {
  // The blank second line does not count, so this is one line of text, the header-only case.
  const std::string text = "\xEF\xBB\xBF후원시간,후원 아이디(닉네임),후원하트,참여BJ\n\n";
  auto s = openSession({import::PickedFile{"빈 파일.csv", text, {}}}, payoutOn("panda"), {}, "2025-03-10");
  ASSERT_TRUE(s) << s.error();
  const Json view = viewOf(*s);
  const char* want = "제목 줄만 있고 후원 줄이 없어요. 후원이 있었던 기간으로 다시 받아 주세요";
  EXPECT_EQ(view["fileBlocker"], want);
  EXPECT_EQ(view["fileProblem"], want);
  // Makes sure that index 1 is the file step before its blocker is compared.
  EXPECT_EQ(view["steps"][1]["id"], "file");
  EXPECT_EQ(view["steps"][1]["blocker"], want);
}

TEST(SettleSteps, SummariesReadTheStateAndFile) {
  engine::PayoutState s = payoutOn("panda");
  s.config.defaultTaxMode = "withholding33";
  // Rates are in hundredths of a percent: 1000 reads as 10%, followed by 500 won per donation. The
  // second rule has no label and no flat part, so it reads "이름 없음 20%".
  s.config.sourceFees = {engine::SourceFeeRule{"a", "계좌 후원", {"계좌"}, 1000, 500, false},
                         engine::SourceFeeRule{"b", "", {}, 2000, 0, false}};
  // The prize of 0 is skipped, the first three of the others are listed, and "외" stands for the
  // fourth.
  s.config.rankPrizes = {{"대표", 30000}, {"이사", 20000}, {"없음", 0}, {"실장", 10000}, {"대리", 5000}};
  s.config.roundSupportKrw = 5000;
  // Day 25 of each month: seen from 2025-03-12, the next payday is 25 March, a Tuesday.
  s.config.payCycle = engine::PayCycle{"month", 0, 25};
  const char* names[] = {"가", "나", "다", "라", "마"};
  // Gives rates of 50, 51, 52, 53 and 54 percent; the summary names four people and counts the
  // fifth as "외 1명".
  for (int i = 0; i < 5; ++i) s.rules[names[i]].rateBp = 5000 + 100 * i;
  s.rules["가"].supports = {{"교통", 1000}, {"숙박", 2000}};
  s.rules["나"].deductions = {{"선지급", 1000}};
  s.rules["가"].taxMode = "vat10";
  // Equal to the default, so 나 is not counted as different; 가 and 다 are, which makes the "2명" in
  // the tax summary.
  s.rules["나"].taxMode = "withholding33";
  s.rules["다"].taxMode = "none";
  import::FileInterpretation fi = goodFile();
  fi.unassigned.push_back({"k1", "", "", "가", 3, "", ""});
  // The last field assigns this donation to 가, so one of two is settled. The other one's 3 hearts
  // at 100 won leave the 300 won in the summary.
  fi.unassigned.push_back({"k2", "", "", "나", 5, "", "가"});

  SettleFacts f;
  f.state = &s;
  f.file = FileStatus{true, &fi, {}, 2};
  f.fileNames = {"봄시즌 3회차.csv"};
  f.unitKrw = 100;
  f.today = "2025-03-12";
  auto all = steps(f);
  struct Case {
    const char* id;
    const char* want;
  } cases[] = {
      {"platform", "팬더티비"},
      {"file", "봄시즌 3회차.csv · 후원 3건"},
      {"season", "이름 없음"},
      {"fees", "계좌 후원 10% + 건당 500원 · 이름 없음 20%"},
      {"rates", "가 50% · 나 51% · 다 52% · 라 53% 외 1명"},
      {"agency", "없음 · 모두 개인 지급"},
      {"tax", "대부분 3.3% 원천징수 · 다른 BJ 2명"},
      {"ranks", "대표 30,000원 · 이사 20,000원 · 실장 10,000원 외 · 합계 0원"},
      {"unassigned", "2건 중 1건 BJ 지정 · 나머지 300원 회사 몫"},
      {"extras", "회차당 5,000원 · 지원금 2건 · 공제 1건"},
      {"payday", "매월 25일 · 다음 3월 25일 (화)"},
      {"rate", "아직 안 정함"},
      {"agencyFee", "아직 안 정함 (0%)"},
  };
  for (const auto& c : cases) EXPECT_EQ(stepOf(all, c.id).summary, c.want) << c.id;
  EXPECT_EQ(stepOf(all, "unassigned").question, "BJ가 정해지지 않은 후원이 2건 있어요. 누구 것인가요?");
  EXPECT_EQ(stepOf(all, "rates").hint, "비워 두면 기본 지급률을 따라요.");

  // f points at s, so the next steps(f) sees these changes without being filled again.
  s.enabled = false;
  s.config.payCycle.reset();
  all = steps(f);
  EXPECT_EQ(stepOf(all, "platform").summary, "지급 계산 없이 후원 집계만");
  // With payout off the payday step no longer applies, but it stays in the list with a summary, so
  // stepOf() still finds it.
  EXPECT_EQ(stepOf(all, "payday").summary, "정하지 않음");
}

// The page frees the bytes it sent once the call returns; later choices and
// edits re-read the merged rows, which must not point into them.
TEST(SettleSession, RereadsItsOwnCopyOfTheFilesAfterTheCallersBytesAreGone) {
  // Held on the heap so that the test can free the bytes while the session lives on.
  auto bytes = std::make_unique<std::string>(
      "후원시간,후원 아이디(닉네임),후원하트,참여BJ\n2025-03-03 20:00:00,a1(가),100,홍길동\n"
      "2025-03-03 20:01:00,a2(나),200,김철수\n");
  // The span owns nothing; it is valid only until the string is overwritten and freed below.
  const std::span<const uint8_t> view(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size());
  auto opened = openSession({import::PickedFile{"3회차 후원내역.csv", std::nullopt, view}}, payoutOn("panda"), {},
                            "2025-03-10");
  ASSERT_TRUE(opened) << opened.error();
  Session s = std::move(opened).value();
  // The rows hold no round, so the "3회차" between the dots comes from the file name.
  EXPECT_EQ(viewOf(s)["steps"][1]["summary"], "3회차 후원내역.csv · 3회차 · 후원 2건");
  // Overwrites before freeing, because freed memory often still holds its old text and a leftover
  // pointer could go unnoticed.
  bytes->assign(bytes->size(), 'x');
  bytes.reset();
  s.inputs.choices.includeUnassigned = true;
  // Changing a choice does not recompute anything by itself; this call does, and it has to work
  // from the session's own rows.
  refresh(s, true);
  const Json again = viewOf(s);
  EXPECT_EQ(again["steps"][1]["summary"], "3회차 후원내역.csv · 3회차 · 후원 2건");
  // The absence of a blocker appears in the view as a JSON null.
  EXPECT_EQ(again["fileBlocker"], nullptr);
}
