// The bundle written from a file kept by engine.load is byte for byte the
// bundle written from the same interpretation passed in full.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "core/api/api.h"
#include "core/base/json.h"

namespace {

// Runs a command that must succeed: its binary output goes into bytes, its JSON value is returned.
// A reply without ok counts as failed, and the whole reply is printed.
tb::Json callOk(const std::string& name, const tb::Json& args, std::vector<uint8_t>& bytes) {
  auto reply = tb::Json::parse(tb::api::call(name, args.dump(), {}, bytes));
  EXPECT_TRUE(reply.value("ok", false)) << reply.dump();
  return reply["value"];
}

tb::Json bundleCaseArgs() {
  std::ifstream in(std::string(TB_SOURCE_DIR) + "/tests/parity/cases/outputs/bundle-all.json");
  std::stringstream text;
  text << in.rdbuf();
  return tb::Json::parse(text.str())["args"];
}

TEST(ExportSession, LoadedFileGivesTheSameBundle) {
  tb::Json args = bundleCaseArgs();
  std::vector<uint8_t> direct, fromSession, none;
  tb::Json whole = callOk("outputs.export", args, direct);

  tb::Json loaded = callOk("engine.load", tb::Json{{"computed", args["computed"]}}, none);
  tb::Json bySession = args;
  // With the computed data removed, the session is the only place the interpretation can come
  // from, so equal bytes show that the kept copy lost nothing.
  bySession.erase("computed");
  bySession["session"] = loaded["session"];
  tb::Json kept = callOk("outputs.export", bySession, fromSession);

  EXPECT_EQ(kept, whole);
  EXPECT_EQ(fromSession, direct);
}

// Nothing has been loaded under this number. The default is true so that a reply lacking ok fails
// too.
TEST(ExportSession, UnknownSessionIsAnError) {
  std::vector<uint8_t> bytes;
  tb::Json args{{"session", 987654}, {"today", "2026-10-05"}};
  auto reply = tb::Json::parse(tb::api::call("outputs.export", args.dump(), {}, bytes));
  EXPECT_FALSE(reply.value("ok", true));
  EXPECT_EQ(reply.value("error", std::string()), "불러온 파일이 없어요. 파일을 다시 올려 주세요.");
}

}  // namespace
