// tallybird settle and inspect: the settlement with a short import summary by
// default, every row only when asked (streamed, one row a line), and a word
// on standard error instead of an empty settlement while calculation is off.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>

#include "../common/outside_tools.h"
#include "core/base/json.h"

namespace {

using tb::Json;

std::string cli() { return TB_CLI_PATH; }
std::string fixtures() { return std::string(TB_FIXTURES) + "/outputs/"; }

struct Ran {
  int rc = -1;
  std::string out, err;
};

// Standard output and standard error apart.
Ran run(const std::string& args) {
  static int n = 0;
  auto errPath = std::filesystem::temp_directory_path() /
                 ("tb-settle-cli-err-" + std::to_string(::getpid()) + "-" + std::to_string(n++));
  Ran r;
  FILE* p = ::popen((cli() + " " + args + " 2>" + errPath.string()).c_str(), "r");
  if (!p) return r;
  char buf[1 << 16];
  size_t got;
  while ((got = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, got);
  const int status = ::pclose(p);
  r.rc = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  auto err = tb::testing::readBytes(errPath);
  r.err.assign(err.begin(), err.end());
  std::filesystem::remove(errPath);
  return r;
}

// A season shaped like real exports, 8 round files: quoted nicknames holding
// commas and doubled quotes, crew tags and "(대표)" marks on streamer names,
// amounts written with thousands separators, 6,000 donors of whom a few give
// most of the rows. Deterministic.
std::vector<std::filesystem::path> writeSeason(const std::filesystem::path& dir, int rowsPerRound) {
  static const char* kBjs[] = {"[크루] 하늘", "바다", "(부장) 구름", "별 (대표)", "산들", "노을", "[크루] 바람", "달님"};
  static const char* kNicks[] = {"별빛", "달, 님", "\"하늘\"", "바다,\"파도\"", "구름"};
  uint32_t seed = 20261005;
  auto next = [&] { return (seed = seed * 1103515245u + 12345u) / 4294967296.0; };
  std::vector<std::filesystem::path> files;
  for (int round = 1; round <= 8; ++round) {
    std::string csv = "\xEF\xBB\xBF후원시간,후원 아이디(닉네임),후원하트,참여BJ\r\n";
    for (int i = 0; i < rowsPerRound; ++i) {
      const double u = next();
      const int donor = static_cast<int>(6000 * u * u * u);  // a heavy head, a long tail
      const int hearts[] = {1, 10, 50, 100, 500, 1000, 10000};
      const int amount = hearts[static_cast<int>(next() * 7)];
      const char* bj = kBjs[static_cast<int>(next() * 8)];
      std::string nick = std::string(kNicks[donor % 5]) + std::to_string(donor);
      std::string cell = "fan" + std::to_string(donor) + "(" + nick + ")";
      std::string quoted = "\"";
      for (char c : cell) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
      quoted += '"';
      char time[32];
      std::snprintf(time, sizeof time, "2026-09-%02d %02d:%02d:%02d", round * 3, 10 + i / 3600 % 12, i / 60 % 60, i % 60);
      std::string heartsText = amount >= 1000 ? "\"" + std::to_string(amount / 1000) + ",000\"" : std::to_string(amount);
      csv += std::string(time) + "," + quoted + "," + heartsText + "," + bj + "\r\n";
    }
    files.push_back(dir / (std::to_string(round) + "회차 후원내역.csv"));
    tb::testing::writeText(files.back(), csv);
  }
  return files;
}

TEST(SettleCli, LargeSeasonPrintsTheSettlementSmallAndItsTotalsMatchTheRows) {
  auto dir = tb::testing::freshTempDir("settle-cli");
  std::string files;
  for (const auto& f : writeSeason(dir, 25000)) files += " '" + f.string() + "'";
  const std::string args = "settle --today 2026-10-05 --state " + fixtures() + "season_state.json" + files;

  const Ran compact = run(args);
  ASSERT_EQ(compact.rc, 0) << compact.err;
  EXPECT_LT(compact.out.size(), 3u << 20) << "the default reply is the settlement and a summary";
  const Json settled = Json::parse(compact.out);
  ASSERT_TRUE(settled["payout"].is_object());
  EXPECT_FALSE(settled.contains("computed"));
  const Json& summary = settled["summary"];
  EXPECT_EQ(summary["readCount"], 200000);
  EXPECT_EQ(summary["files"].size(), 8u);
  EXPECT_FALSE(summary.contains("text"));

  // The listing, read as it streams: one row a line, the rest kept to parse.
  FILE* p = ::popen((cli() + " " + args + " --rows").c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string rest, line;
  int64_t rows = 0, units = 0;
  std::map<std::string, std::pair<int64_t, int64_t>> byGroup;  // count, amount
  char buf[1 << 16];
  auto take = [&](const std::string& l) {
    if (l.rfind("{\"rowIndex\":", 0) != 0) {
      rest += l;
      return;
    }
    const Json row = Json::parse(l.back() == ',' ? l.substr(0, l.size() - 1) : l);
    ++rows;
    units += row["amount"].get<int64_t>();
    auto& g = byGroup[row["group"].get<std::string>()];
    ++g.first;
    g.second += row["amount"].get<int64_t>();
  };
  while (fgets(buf, sizeof buf, p)) {
    line += buf;
    if (line.back() != '\n') continue;
    line.pop_back();
    take(line);
    line.clear();
  }
  if (!line.empty()) take(line);
  ASSERT_EQ(::pclose(p), 0);

  const Json listed = Json::parse(rest);
  EXPECT_EQ(listed["payout"], settled["payout"]);
  EXPECT_EQ(listed["rounds"], settled["rounds"]);
  EXPECT_EQ(listed["withholding"], settled["withholding"]);
  EXPECT_EQ(listed["summary"], summary);
  EXPECT_EQ(rows, summary["rowCount"].get<int64_t>());
  EXPECT_EQ(units, summary["totalUnits"].get<int64_t>());
  ASSERT_FALSE(summary["groups"].empty());
  for (const auto& g : summary["groups"]) {
    const auto& fromRows = byGroup[g["name"].get<std::string>()];
    EXPECT_EQ(fromRows.first, g["count"].get<int64_t>()) << g["name"];
    EXPECT_EQ(fromRows.second, g["totalAmount"].get<int64_t>()) << g["name"];
  }
  std::filesystem::remove_all(dir);
}

TEST(SettleCli, CalculationOffIsSaidNotSettled) {
  auto dir = tb::testing::freshTempDir("settle-off");
  const std::string base = R"({"v": 2, "config": {"season": "가을"}, "rules": {}})";
  const std::string off = "정산 계산이 꺼져 있어서";
  struct Case {
    const char* name;
    std::string state;
    std::string says;
  } cases[] = {
      {"missing", base, off},
      {"false", R"({"v": 2, "enabled": false, "config": {"season": "가을"}, "rules": {}})", off},
      // Not a stored state at all: refused as such, not taken for one switched off.
      {"not an object", "[]", "JSON 객체"},
  };
  for (const auto& c : cases) {
    tb::testing::writeText(dir / "state.json", c.state);
    const Ran r = run("settle --today 2026-10-05 --state " + (dir / "state.json").string() + " " + fixtures() +
                      "donations.csv");
    EXPECT_EQ(r.rc, 1) << c.name;
    EXPECT_EQ(r.out, "") << c.name;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << c.name << r.err;
  }
  std::filesystem::remove_all(dir);
}

TEST(InspectCli, CompactByDefaultEveryRowWhenAsked) {
  const std::string file = fixtures() + "donations.csv";
  const Ran compact = run("inspect " + file);
  ASSERT_EQ(compact.rc, 0) << compact.err;
  const Json brief = Json::parse(compact.out);
  EXPECT_EQ(brief["computed"]["rows"], Json::array());
  EXPECT_EQ(brief["imported"]["text"], "");

  const Ran whole = run("inspect --rows " + file);
  ASSERT_EQ(whole.rc, 0) << whole.err;
  const Json full = Json::parse(whole.out);
  EXPECT_EQ(full["computed"]["rows"].size(), full["computed"]["rowCount"].get<size_t>());
  EXPECT_GT(full["computed"]["rowCount"].get<int>(), 0);
  EXPECT_NE(full["imported"]["text"], "");
  // Apart from the rows, the merged text, the row notes and the donations
  // without a BJ past the first page, the listing says what the compact reply says.
  Json trimmed = full;
  trimmed["computed"]["rows"] = Json::array();
  trimmed["imported"]["text"] = "";
  trimmed["computed"]["result"]["issues"] = Json::array();
  const Json& unassigned = full["computed"]["unassigned"];
  trimmed["computed"]["unassigned"] =
      Json(std::vector<Json>(unassigned.begin(), unassigned.begin() + std::min<size_t>(unassigned.size(), 50)));
  trimmed["computed"]["unassignedTotal"] = unassigned.size();
  EXPECT_EQ(trimmed, brief);

  const Ran missing = run("inspect --rows /nonexistent.csv");
  EXPECT_EQ(missing.rc, 1);
  EXPECT_EQ(missing.out, "");
}

}  // namespace
