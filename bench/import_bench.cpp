// Native figures for the bench season: reading the eight workbooks and the
// eight CSV files through the same command the interface calls.
// Prints medians of wall and CPU seconds (the CPU time is what the work costs
// on a machine other programs share).
// Usage: import_bench DIR [runs]   (DIR holds "{n}회차 후원내역.{csv,xlsx}")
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

namespace {

constexpr int kRounds = 8;

std::vector<uint8_t> readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Seconds {
  double wall = -1;
  double cpu = -1;
};

Seconds medianSeconds(const std::string& command, const std::string& dir, const std::string& ext, int runs,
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
  std::vector<double> wall, cpu;
  for (int i = 0; i < runs; ++i) {
    std::vector<uint8_t> out;
    const auto t0 = std::chrono::steady_clock::now();
    const std::clock_t c0 = std::clock();
    const std::string reply = tb::api::call(command, argsText, input, out);
    const std::clock_t c1 = std::clock();
    const auto t1 = std::chrono::steady_clock::now();
    if (reply.rfind("{\"ok\":true", 0) != 0) {
      std::fprintf(stderr, "%s\n", reply.substr(0, 300).c_str());
      return {};
    }
    wall.push_back(std::chrono::duration<double>(t1 - t0).count());
    cpu.push_back(static_cast<double>(c1 - c0) / CLOCKS_PER_SEC);
  }
  std::sort(wall.begin(), wall.end());
  std::sort(cpu.begin(), cpu.end());
  return {wall[wall.size() / 2], cpu[cpu.size() / 2]};
}

void print(const char* name, const Seconds& s, bool last) {
  std::printf("\"%s\": {\"wall\": %.3f, \"cpu\": %.3f}%s", name, s.wall, s.cpu, last ? "" : ", ");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: import_bench DIR [runs]\n");
    return 2;
  }
  const std::string dir = argv[1];
  const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
  std::printf("{");
  print("xlsxRead", medianSeconds("import.readFiles", dir, "xlsx", runs, false), false);
  print("xlsxInspect", medianSeconds("import.inspect", dir, "xlsx", runs, true), false);
  print("csvInspect", medianSeconds("import.inspect", dir, "csv", runs, true), true);
  std::printf("}\n");
  return 0;
}
