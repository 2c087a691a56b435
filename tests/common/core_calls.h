// Test helpers for calling the core the way the page does (a command name and
// JSON arguments) and for reading the fixture files the calls are made on.
#pragma once
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/api/api.h"
#include "core/base/json.h"

namespace tb::testing {

// A file under tests/fixtures, by its path there ("examples/season_payees.csv").
inline std::string fixtureText(const std::string& relative) {
  std::ifstream in(std::string(TB_FIXTURES) + "/" + relative, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The whole reply {ok, value | error}.
inline Json callReply(const std::string& command, const Json& args) {
  std::vector<uint8_t> bytes;
  return Json::parse(tb::api::call(command, args.dump(), {}, bytes));
}

// The reply's value; a refused call fails the test with the reply.
inline Json callValue(const std::string& command, const Json& args) {
  Json reply = callReply(command, args);
  EXPECT_TRUE(reply.value("ok", false)) << command << ": " << reply.dump().substr(0, 300);
  return reply.value("value", Json());
}

}  // namespace tb::testing
