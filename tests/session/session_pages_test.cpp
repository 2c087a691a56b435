// Single files saved from a settle session (a streamer's page, an agency's
// confirmation page) come from the season the session holds now, edits
// included, without sending the files again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../common/core_calls.h"
#include "core/api/api.h"
#include "core/base/json.h"

namespace {

using tb::Json;
using tb::testing::callReply;
using tb::testing::callValue;
using tb::testing::fixtureText;

// Calls the API by command name and checks the files it returns for an open session. A call has
// two results, the JSON reply with its ok flag and file name and the raw bytes of the file, and
// both are kept side by side. The session number from opening goes into each later command, so an
// edit made in between shows in the next file saved.
struct Saved {
  Json reply;
  std::string bytes;
};

// The call fills bytes through its last argument, so they are copied only after it has returned. A
// refusal does not throw here; callers check ok before they look at the bytes.
Saved save(const std::string& command, const Json& args) {
  std::vector<uint8_t> bytes;
  Json reply = Json::parse(tb::api::call(command, args.dump(), {}, bytes));
  return {reply, std::string(bytes.begin(), bytes.end())};
}

int64_t openExample() {
  Json args{{"files", Json::array({Json{{"name", "season_payees.csv"}, {"text", fixtureText("examples/season_payees.csv")}}})},
            {"state", Json::parse(fixtureText("examples/season_payees.state.json"))},
            {"today", "2025-04-01"}};
  // The typed zero also sets the type that is read: a plain 0 would fetch the number as an int.
  return callValue("session.open", args).value("session", int64_t{0});
}

TEST(SessionPages, PagesComeFromTheSessionAsEditedNow) {
  const int64_t s = openExample();
  struct Case {
    const char* command;
    Json extra;
    const char* fileName;
    const char* contains;
  };
  const std::vector<Case> cases = {
      {"outputs.bjPage", Json{{"name", "가람"}}, "가람_BJ정산서.html", "600,000"},
      {"outputs.sharePage", Json{{"name", "달엔터"}, {"kind", "agency"}}, "달엔터_정산서.html", "달엔터"},
      {"outputs.sharePage", Json{{"name", "가람"}, {"kind", "individual"}}, "가람_정산서.html", "가람"},
  };
  for (const auto& c : cases) {
    Json args = c.extra;
    args["settleSession"] = s;
    args["today"] = "2025-04-01";
    Saved saved = save(c.command, args);
    ASSERT_TRUE(saved.reply.value("ok", false)) << c.command << ": " << saved.reply.dump();
    EXPECT_EQ(saved.reply["value"].value("name", ""), c.fileName);
    EXPECT_NE(saved.bytes.find(c.contains), std::string::npos) << c.fileName;
  }

  // After an edit the page shows the new figure, not the one the session opened with.
  ASSERT_TRUE(callReply("session.edit", Json{{"session", s}, {"edit", {{"op", "setRule"}, {"name", "가람"}, {"patch", {{"ratePct", 50}}}}}})
                  .value("ok", false));
  Saved after = save("outputs.bjPage", Json{{"settleSession", s}, {"name", "가람"}, {"today", "2025-04-01"}});
  ASSERT_TRUE(after.reply.value("ok", false)) << after.reply.dump();
  EXPECT_NE(after.bytes.find("500,000"), std::string::npos);
  // The old figure must be gone as well; finding 500,000 alone would also pass on a page that
  // showed both.
  EXPECT_EQ(after.bytes.find("600,000"), std::string::npos);
  callReply("session.close", Json{{"session", s}});
}

TEST(SessionPages, AGoneSessionIsRefusedInKorean) {
  Json reply = callReply("outputs.bjPage", Json{{"settleSession", 987654}, {"name", "가람"}});
  // The default is true here, unlike in the checks for success, so a reply without an ok field
  // fails either way.
  EXPECT_FALSE(reply.value("ok", true));
  EXPECT_EQ(reply.value("error", ""), "불러온 파일이 없어요. 파일을 다시 올려 주세요.");
}

}  // namespace
