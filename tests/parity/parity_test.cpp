// Runs every case under tests/parity/cases through tb::api::call and compares
// the reply with the expected JSON beside it. tests/parity/run.mjs feeds the
// same cases to the WebAssembly module, so both builds answer alike.
// TB_UPDATE_EXPECTED=1 rewrites the expected files from the native answers.
// A case with "calls" runs them in order: "$session" in the arguments stands
// for the session the first reply opened, and its number reads "$session" in
// the replies (ids depend on the cases run before); the expected JSON is the
// list of replies.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/api/api.h"
#include "core/archive/crc32.h"

namespace fs = std::filesystem;

namespace {

const fs::path kCases = fs::path(TB_SOURCE_DIR) / "tests/parity/cases";

std::string readText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// "$input0", "$input1", … in the arguments stand for the case's input files.
void bindInputs(tb::Json& v, const std::vector<tb::Json>& slices) {
  if (v.is_string()) {
    const auto s = v.get<std::string>();
    if (s.rfind("$input", 0) == 0) v = slices.at(std::stoul(s.substr(6)));
  } else if (v.is_structured()) {
    for (auto& child : v) bindInputs(child, slices);
  }
}

void bindSession(tb::Json& v, const tb::Json& session) {
  if (v.is_string() && v.get<std::string>() == "$session") v = session;
  else if (v.is_structured())
    for (auto& child : v) bindSession(child, session);
}

std::vector<fs::path> allCases() {
  std::vector<fs::path> out;
  if (!fs::exists(kCases)) return out;
  for (const auto& e : fs::recursive_directory_iterator(kCases)) {
    const auto name = e.path().filename().string();
    if (e.is_regular_file() && name.size() > 5 && name.ends_with(".json") && !name.ends_with(".expected.json"))
      out.push_back(e.path());
  }
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace

TEST(Parity, EveryCaseMatchesItsExpectedReply) {
  const bool update = std::getenv("TB_UPDATE_EXPECTED") != nullptr;
  const auto cases = allCases();
  ASSERT_FALSE(cases.empty());
  for (const auto& path : cases) {
    SCOPED_TRACE(path.string());
    auto spec = tb::Json::parse(readText(path));
    std::vector<uint8_t> input;
    std::vector<tb::Json> slices;
    for (const auto& rel : spec.value("inputs", tb::Json::array())) {
      const auto bytes = readText(path.parent_path() / rel.get<std::string>());
      slices.push_back({{"offset", input.size()}, {"length", bytes.size()}});
      input.insert(input.end(), bytes.begin(), bytes.end());
    }
    const bool sequence = spec.contains("calls");
    tb::Json calls = sequence ? spec["calls"] : tb::Json::array();
    if (!sequence) calls.push_back(tb::Json{{"command", spec["command"]}, {"args", spec.value("args", tb::Json::object())}});
    tb::Json replies = tb::Json::array();
    tb::Json session;
    for (const auto& c : calls) {
      tb::Json args = c.value("args", tb::Json::object());
      bindInputs(args, slices);
      bindSession(args, session);
      std::vector<uint8_t> out;
      auto reply = tb::Json::parse(tb::api::call(c["command"].get<std::string>(), args.dump(), input, out));
      if (!out.empty()) {
        char crc[9];
        std::snprintf(crc, sizeof crc, "%08x", tb::archive::crc32(out));
        reply["bytes"] = {{"length", out.size()}, {"crc32", crc}};
      }
      if (sequence && reply.contains("value") && reply["value"].is_object() && reply["value"].contains("session")) {
        if (session.is_null()) session = reply["value"]["session"];
        reply["value"]["session"] = "$session";
      }
      replies.push_back(std::move(reply));
    }
    tb::Json reply = sequence ? replies : replies[0];
    auto expectedPath = path;
    expectedPath.replace_extension(".expected.json");
    if (update) {
      std::ofstream(expectedPath, std::ios::binary) << reply.dump(1) << "\n";
      continue;
    }
    ASSERT_TRUE(fs::exists(expectedPath)) << "run with TB_UPDATE_EXPECTED=1 to create " << expectedPath;
    EXPECT_EQ(reply, tb::Json::parse(readText(expectedPath)));
  }
}
