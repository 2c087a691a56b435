// The quick recompute of the settle screen against the full settle: a kept
// file and kept state with one edit must give the same settlement.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "../common/core_calls.h"
#include "core/api/api.h"

using tb::Json;

namespace {

// Checks that a session made by engine.load settles to the same figures as engine.settle on the
// same input. Load takes raw files or their computed form and returns a session id; recompute then
// works from what the session keeps, optionally changed by a patch. The full settle is the
// reference, so the comparisons prove agreement between the paths, not the amounts themselves. A
// session must stay loaded until its last recompute, since unloading makes later ones fail.
Json call(const std::string& command, const Json& args) { return tb::testing::callValue(command, args); }

// Takes only the input part of a parity case, found in the source tree through TB_SOURCE_DIR.
Json parityArgs(const char* name) {
  std::ifstream in(std::string(TB_SOURCE_DIR) + "/tests/parity/cases/engine/" + name);
  std::stringstream ss;
  ss << in.rdbuf();
  return Json::parse(ss.str())["args"];
}

const char* kCsv =
    "BJ,후원자,하트,회차\n"
    "하늘,fan1,100,1회차\n하늘,fan2@wedisk,50,2회차\n바다,fan3,30,1회차\n바다,fan1,70,2회차\n숲,fan4,9,2회차\n";

}  // namespace

TEST(Recompute, KeptFileAndStateFollowOneEdit) {
  Json args = parityArgs("settle-panda-agencies-p2p.json");
  Json state = args["state"];
  Json full = call("engine.settle", args);
  int64_t session = call("engine.load", Json{{"computed", args["computed"]}, {"state", state}})["session"];

  // No state is sent, so a matching payout shows that the session kept the one given at load.
  Json quick = call("engine.recompute", Json{{"session", session}, {"rounds", args["rounds"]}});
  EXPECT_EQ(quick["payout"], full["payout"]);
  EXPECT_FALSE(quick.contains("rounds"));  // only asked parts travel
  EXPECT_FALSE(quick.contains("withholding"));

  // One rule edit, as a patch: the kept state takes it and keeps it.
  Json patch{{"rules", {{"하늘", {{"ratePct", 71}}}}}, {"config", {{"expenses", Json::array()}}}};
  // The patch has to merge by key: 하늘 changes only its ratePct and its other settings stay, while
  // expenses, an array, is replaced by the empty one.
  Json edited = call("engine.recompute", Json{{"session", session},
                                              {"rounds", args["rounds"]},
                                              {"patch", patch},
                                              {"include", {"rounds", "withholding", "state", "baselineDelta"}}});
  // The same edit made by hand on the full state gives the reference for the patched session.
  state["rules"]["하늘"]["ratePct"] = 71;
  state["config"]["expenses"] = Json::array();
  args["state"] = state;
  Json expected = call("engine.settle", args);
  EXPECT_EQ(edited["payout"], expected["payout"]);
  EXPECT_EQ(edited["rounds"], expected["rounds"]);
  EXPECT_EQ(edited["withholding"], expected["withholding"]);
  EXPECT_TRUE(edited["baselineDelta"].is_null());
  EXPECT_EQ(edited["state"]["rules"]["하늘"]["ratePct"], 71);
  // This call carries no patch, so it matches only if the earlier one was stored in the session.
  Json again = call("engine.recompute", Json{{"session", session}, {"rounds", args["rounds"]}});
  EXPECT_EQ(again["payout"], expected["payout"]);

  // Preview and baseline delta read the kept state too.
  Json preview = call("engine.preview", Json{{"session", session}, {"rounds", args["rounds"]}});
  EXPECT_EQ(preview["payout"], expected["payout"]);
  EXPECT_TRUE(call("engine.baselineDelta", Json{{"session", session}})["delta"].is_null());
}

// Exclusions and aliases act between the raw files and the payout, so load must apply the same
// exclude list and state as settle does.
TEST(Recompute, LoadingFilesMatchesSettlingThem) {
  Json state{{"v", 2},
             {"enabled", true},
             {"config", {{"platform", "panda"}, {"defaultRatePct", 60}, {"companyNetPct", 70}}},
             {"aliases", {{"숲", "바다"}}}};
  Json files = Json::array({Json{{"name", "봄.csv"}, {"text", kCsv}}});
  Json full = call("engine.settle", Json{{"files", files}, {"state", state}, {"exclude", Json::array({"하늘"})}});
  int64_t session = call("engine.load", Json{{"files", files}, {"state", state}, {"exclude", Json::array({"하늘"})}})["session"];
  // Neither the aliases nor the exclusions are sent again; the session has to supply them.
  Json quick = call("engine.recompute", Json{{"session", session}, {"include", {"rounds", "withholding"}}});
  EXPECT_EQ(quick["payout"], full["payout"]);
  EXPECT_EQ(quick["rounds"], full["rounds"]);
  EXPECT_EQ(quick["withholding"], full["withholding"]);
  EXPECT_EQ(quick["payout"]["rows"].size(), 1u);  // 하늘 excluded, 숲 merged into 바다
}

TEST(Recompute, FailuresAreKoreanMessages) {
  std::vector<uint8_t> bytes;
  // Calls the api directly to read the ok flag and message of a failed reply; a command that
  // succeeds breaks the expectation.
  auto error = [&](const std::string& command, const Json& args) {
    Json reply = Json::parse(tb::api::call(command, args.dump(), {}, bytes));
    EXPECT_FALSE(reply["ok"].get<bool>()) << command;
    return reply.value("error", std::string());
  };
  EXPECT_EQ(error("engine.recompute", Json{{"session", 987654}}), "불러온 파일이 없어요. 파일을 다시 올려 주세요.");
  // Load accepts computed data without a state, leaving a session that can be settled only when
  // the call brings its own.
  int64_t session = call("engine.load", Json{{"computed", Json::object()}})["session"];
  EXPECT_EQ(error("engine.recompute", Json{{"session", session}}), "정산 설정(state)이 빠졌어요.");
  // A state is sent along, so the refusal comes from the patch being a number.
  EXPECT_EQ(error("engine.recompute", Json{{"session", session}, {"state", Json::object()}, {"patch", 5}}),
            "바꿀 설정(patch)을 읽지 못했어요.");
  EXPECT_EQ(error("engine.load", Json::object()), "불러올 파일 해석(computed)이나 후원 파일(files)이 빠졌어요.");
  // Calculation off: no settlement, no error.
  EXPECT_TRUE(call("engine.recompute", Json{{"session", session}, {"state", Json::object()}})["payout"].is_null());
  // A file let go is gone; letting it go again, or an unknown id, is no error.
  EXPECT_TRUE(call("engine.unload", Json{{"session", session}})["unloaded"].get<bool>());
  EXPECT_EQ(error("engine.recompute", Json{{"session", session}, {"state", Json::object()}}),
            "불러온 파일이 없어요. 파일을 다시 올려 주세요.");
  EXPECT_TRUE(call("engine.unload", Json{{"session", session}})["unloaded"].get<bool>());
  EXPECT_TRUE(call("engine.unload", Json::object())["unloaded"].get<bool>());
}

TEST(Recompute, SettleAndLoadInterpretFilesAsInspectDoes) {
  // "(대표)" in a BJ cell is found while the files are merged; every path must pass it on.
  const Json files = Json::array({
      {{"name", "1회차.csv"}, {"text", "BJ,후원자,하트\n[크루] 별님 (대표),fan1,100\n하늘,fan2,50\n"}},
      {{"name", "2회차.csv"}, {"text", "BJ,후원자,하트\n별님,fan3,30\n하늘,fan4,20\n"}},
  });
  const Json inspected = call("import.inspect", Json{{"files", files}});
  // With no representative found, the comparisons below would pass even if every path lost the
  // mark.
  ASSERT_FALSE(inspected["imported"]["representatives"].empty());
  const Json state = parityArgs("settle-panda-agencies-p2p.json")["state"];
  const Json settled = call("engine.settle", Json{{"files", files}, {"state", state}, {"include", {"computed"}}});
  EXPECT_EQ(settled["computed"], inspected["computed"]);
  const int64_t session = call("engine.load", Json{{"files", files}, {"state", state}})["session"];
  // Settling the inspected result is the reference; the session loaded from raw files must reach
  // the same payout and rounds.
  const Json fromComputed = call("engine.settle", Json{{"computed", inspected["computed"]}, {"state", state}});
  const Json fromKept = call("engine.recompute", Json{{"session", session}, {"include", {"rounds", "withholding"}}});
  EXPECT_EQ(fromKept["payout"], fromComputed["payout"]);
  EXPECT_EQ(fromKept["rounds"], fromComputed["rounds"]);
}
