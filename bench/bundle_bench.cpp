// Native figures for the export bundle of the bench season, written from a
// season loaded once with engine.load; the program a profiler runs.
// Usage: bundle_bench bench/data/bundle-season.json [runs] [out.zip]
// (the JSON is left there by `node bench/bundle_bench.mjs`).
#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/api/api.h"
#include "core/base/json.h"

// Loads the season once through engine.load, then times the same outputs.export call against the
// session that load returned. Returns 2 for missing arguments and 1 for an unreadable season, a
// failed load or a failed export, so figures are printed only when every run succeeded.
int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: bundle_bench SEASON.json [runs]\n");
    return 2;
  }
  // Text that is not a number reads as 0 and is raised to 1, so the medians below have at least
  // one sample to index.
  const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
  std::ifstream in(argv[1], std::ios::binary);
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // With exceptions turned off, bad JSON comes back as a discarded value; a file that could not be
  // opened gives empty text and ends the same way.
  const tb::Json season = tb::Json::parse(text, nullptr, false);
  if (season.is_discarded()) {
    std::fprintf(stderr, "cannot read %s\n", argv[1]);
    return 1;
  }
  std::vector<uint8_t> none;
  const tb::Json loaded =
      tb::Json::parse(tb::api::call("engine.load", tb::Json{{"computed", season["computed"]}}.dump(), {}, none));
  if (!loaded.value("ok", false)) {
    std::fprintf(stderr, "%s\n", loaded.dump().substr(0, 300).c_str());
    return 1;
  }
  // Serialized once ahead of the loop, so building the arguments stays out of the timings.
  const std::string args = tb::Json{{"session", loaded["value"]["session"]},
                                    {"imported", {{"name", season["fileName"]}}},
                                    {"state", season["state"]},
                                    {"today", season["today"]}}
                               .dump();
  std::vector<double> times, cpuTimes;
  std::vector<uint8_t> last;
  for (int i = 0; i < runs; ++i) {
    std::vector<uint8_t> out;
    const auto t0 = std::chrono::steady_clock::now();
    const std::clock_t c0 = std::clock();
    const std::string reply = tb::api::call("outputs.export", args, {}, out);
    const std::clock_t c1 = std::clock();
    const auto t1 = std::chrono::steady_clock::now();
    // Looks at the reply's first bytes instead of parsing it; this relies on ok being the first
    // member, written without spaces.
    if (reply.rfind("{\"ok\":true", 0) != 0) {
      std::fprintf(stderr, "%s\n", reply.substr(0, 300).c_str());
      return 1;
    }
    times.push_back(std::chrono::duration<double>(t1 - t0).count());
    cpuTimes.push_back(double(c1 - c0) / CLOCKS_PER_SEC);
    last = std::move(out);
  }
  std::sort(times.begin(), times.end());
  std::sort(cpuTimes.begin(), cpuTimes.end());
  // Each list is sorted on its own, so the two medians may come from different runs. An even count
  // takes the upper middle: 4 runs print index 2.
  std::printf("bundle from the loaded season, native: %.3f s wall, %.3f s CPU (medians of %d), %zu bytes\n",
              times[times.size() / 2], cpuTimes[cpuTimes.size() / 2], runs, last.size());
  if (argc > 3) std::ofstream(argv[3], std::ios::binary).write(reinterpret_cast<const char*>(last.data()), long(last.size()));
  return 0;
}
