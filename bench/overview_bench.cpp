// The results overview on the bench season: how long session.overview takes
// once the season is open, alone and right after a rule edit (what the page
// asks for after every edit), in each view unit and with a search.
// Prints medians in milliseconds.
// Usage: overview_bench DIR [runs]   (DIR holds "{n}회차 후원내역.csv")
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/api/api.h"
#include "core/base/json.h"

namespace {

constexpr int kRounds = 8;

// Reads byte for byte; a file that cannot be opened gives an empty vector, not an error.
std::vector<uint8_t> readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Sends one command through the JSON interface and returns its value member. A failed reply is
// printed to stderr but does not stop the program; the result is then null if the reply holds no
// value. File bytes the command produces are dropped with out.
tb::Json call(const std::string& command, const tb::Json& args, const std::vector<uint8_t>& input = {}) {
  std::vector<uint8_t> out;
  tb::Json reply = tb::Json::parse(tb::api::call(command, args.dump(), input, out));
  if (!reply.value("ok", false)) std::fprintf(stderr, "%s: %s\n", command.c_str(), reply.dump().c_str());
  return reply["value"];
}

// Times f once per run and returns the upper median. The run's index is passed to f so that a
// caller can vary the work between runs. runs must be at least 1, or there is no element to
// return.
template <class F>
double medianMs(int runs, F&& f) {
  std::vector<double> ms;
  for (int i = 0; i < runs; ++i) {
    const auto t0 = std::chrono::steady_clock::now();
    f(i);
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  }
  std::sort(ms.begin(), ms.end());
  return ms[ms.size() / 2];
}

}  // namespace

// Opens one session and keeps it for all measurements. The plain overviews are timed before any
// rule edit, and the edit alone before the edit with overview, so the last two figures can be
// compared to see what the overview adds.
int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: overview_bench DIR [runs]\n");
    return 2;
  }
  const std::string dir = argv[1];
  const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 30;
  std::vector<uint8_t> input;
  tb::Json files = tb::Json::array();
  for (int r = 1; r <= kRounds; ++r) {
    const std::string name = std::to_string(r) + "회차 후원내역.csv";
    const auto bytes = readAll(dir + "/" + name);
    // The offset is the input's length before this file is appended: files of 100 and 50 bytes get
    // offsets 0 and 100. Appending first would point each entry past its own bytes.
    files.push_back({{"name", name}, {"bytes", {{"offset", input.size()}, {"length", bytes.size()}}}});
    input.insert(input.end(), bytes.begin(), bytes.end());
  }
  const tb::Json state{{"v", 2},
                       {"enabled", true},
                       {"config",
                        {{"season", "벤치 시즌"}, {"platform", "panda"}, {"unitKrw", 100}, {"defaultRatePct", 50},
                         {"companyNetPct", 70}, {"defaultTaxMode", "withholding33"}}},
                       {"baseline", nullptr}};
  const tb::Json opened = call("session.open", {{"files", files}, {"state", state}, {"today", "2025-04-01"}}, input);
  const int64_t session = opened["session"].get<int64_t>();
  // Done before any timing, so every measured overview works on a session that has had its
  // baseline set.
  call("session.edit", {{"session", session}, {"edit", {{"op", "setBaselineNow"}, {"today", "2025-04-01"}}}});
  // This first overview is not timed; it also shows how many rows the figures below refer to.
  std::printf("rows per BJ table: %zu\n", call("session.overview", {{"session", session}})["bjSection"]["rows"].size());
  for (const char* view : {"won", "unit", "pct"}) {
    const double ms = medianMs(runs, [&](int) { call("session.overview", {{"session", session}, {"view", view}}); });
    std::printf("session.overview %-4s median %.2f ms\n", view, ms);
  }
  const double search = medianMs(runs, [&](int) {
    call("session.overview", {{"session", session}, {"query", "김철"}});
  });
  std::printf("session.overview with a search median %.2f ms\n", search);
  // The rate runs from 40 to 59 and wraps (run 0 sets 40, run 19 sets 59, run 20 sets 40 again),
  // so neighbouring runs never set the same value and each edit is a real change from the one
  // before.
  const double edit = medianMs(runs, [&](int i) {
    call("session.edit", {{"session", session}, {"edit", {{"op", "setRule"}, {"name", "이영희"}, {"patch", {{"ratePct", 40 + i % 20}}}}}});
  });
  // Repeats the same edit sequence with an overview after each edit, both inside one timed run.
  const double both = medianMs(runs, [&](int i) {
    call("session.edit", {{"session", session}, {"edit", {{"op", "setRule"}, {"name", "이영희"}, {"patch", {{"ratePct", 40 + i % 20}}}}}});
    call("session.overview", {{"session", session}});
  });
  std::printf("session.edit alone median %.2f ms; edit then overview median %.2f ms\n", edit, both);
  return 0;
}
