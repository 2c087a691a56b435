// Native figures for the bench season: reading the eight workbooks and the
// eight CSV files through the same command the interface calls.
// Usage: import_bench DIR [runs]   (DIR holds "{n}회차 후원내역.{csv,xlsx}")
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

std::vector<uint8_t> readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

double medianSeconds(const std::string& command, const std::string& dir, const std::string& ext, int runs,
                     bool compact) {
  std::vector<uint8_t> input;
  tb::Json files = tb::Json::array();
  for (int r = 1; r <= kRounds; ++r) {
    const std::string name = std::to_string(r) + "회차 후원내역." + ext;
    const auto bytes = readAll(dir + "/" + name);
    files.push_back({{"name", name}, {"bytes", {{"offset", input.size()}, {"length", bytes.size()}}}});
    input.insert(input.end(), bytes.begin(), bytes.end());
  }
  tb::Json args{{"files", files}};
  if (compact) args["compact"] = true;
  const std::string argsText = args.dump();
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    std::vector<uint8_t> out;
    const auto t0 = std::chrono::steady_clock::now();
    const std::string reply = tb::api::call(command, argsText, input, out);
    const auto t1 = std::chrono::steady_clock::now();
    if (reply.rfind("{\"ok\":true", 0) != 0) {
      std::fprintf(stderr, "%s\n", reply.substr(0, 300).c_str());
      return -1;
    }
    times.push_back(std::chrono::duration<double>(t1 - t0).count());
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: import_bench DIR [runs]\n");
    return 2;
  }
  const std::string dir = argv[1];
  const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
  std::printf("{\"xlsxRead\": %.3f, \"xlsxInspect\": %.3f, \"csvInspect\": %.3f}\n",
              medianSeconds("import.readFiles", dir, "xlsx", runs, false),
              medianSeconds("import.inspect", dir, "xlsx", runs, true),
              medianSeconds("import.inspect", dir, "csv", runs, true));
  return 0;
}
