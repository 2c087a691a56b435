// Native figures for the bench season: reading the eight workbooks and the
// eight CSV files through the same command the interface calls.
// Prints medians of wall and CPU seconds (the CPU time is what the work costs
// on a machine other programs share).
// Usage: import_bench DIR [runs] [csv]   (DIR holds "{n}회차 후원내역.{csv,xlsx}")
// "csv" measures the CSV inspection alone. With TB_BENCH_REPLIES=OUTDIR the
// CSV replies (compact and whole, and import.readFiles) and the workbooks'
// (import.readFiles, compact inspect) are written there once (and the
// settlements from those files, when DIR holds the bundle season's state),
// for comparing byte by byte across changes.
#include <algorithm>
#include <cstdlib>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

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

struct Season {
  std::vector<uint8_t> input;
  tb::Json files = tb::Json::array();
};

Season readSeason(const std::string& dir, const std::string& ext) {
  Season season;
  for (int r = 1; r <= kRounds; ++r) {
    const std::string name = std::to_string(r) + "회차 후원내역." + ext;
    const auto bytes = readAll(dir + "/" + name);
    season.files.push_back({{"name", name}, {"bytes", {{"offset", season.input.size()}, {"length", bytes.size()}}}});
    season.input.insert(season.input.end(), bytes.begin(), bytes.end());
  }
  return season;
}

void writeReplies(const std::string& dir, const std::string& outDir) {
  const Season season = readSeason(dir, "csv");
  auto saveOf = [&](const Season& from, const std::string& file, const std::string& command, tb::Json args) {
    std::vector<uint8_t> out;
    const std::string reply = tb::api::call(command, args.dump(), from.input, out);
    std::ofstream(outDir + "/" + file, std::ios::binary) << reply;
  };
  auto save = [&](const std::string& file, const std::string& command, tb::Json args) {
    saveOf(season, file, command, std::move(args));
  };
  save("inspect-compact.json", "import.inspect", {{"files", season.files}, {"compact", true}});
  save("inspect-whole.json", "import.inspect", {{"files", season.files}});
  save("read-files.json", "import.readFiles", {{"files", season.files}});
  // The workbooks share the file table and the merge.
  const Season books = readSeason(dir, "xlsx");
  saveOf(books, "xlsx-read-files.json", "import.readFiles", {{"files", books.files}});
  saveOf(books, "xlsx-inspect-compact.json", "import.inspect", {{"files", books.files}, {"compact", true}});
  // Settling from the files, once directly and once through a loaded file,
  // with the state of the bundle season beside them.
  std::ifstream stateFile(dir + "/bundle-season.json");
  const tb::Json bundle = tb::Json::parse(stateFile, nullptr, false);
  if (bundle.is_discarded() || !bundle.contains("state")) return;
  const tb::Json state = bundle["state"];
  const tb::Json today = bundle.value("today", std::string());
  save("settle.json", "engine.settle", {{"files", season.files}, {"state", state}, {"today", today}});
  std::vector<uint8_t> out;
  const tb::Json loaded = tb::Json::parse(
      tb::api::call("engine.load", tb::Json{{"files", season.files}, {"state", state}}.dump(), season.input, out));
  save("settle-loaded.json", "engine.settle",
       {{"session", loaded["value"]["session"]}, {"state", state}, {"today", today}});
}

Seconds medianSeconds(const std::string& command, const std::string& dir, const std::string& ext, int runs,
                     bool compact) {
  const Season season = readSeason(dir, ext);
  const std::vector<uint8_t>& input = season.input;
  tb::Json args{{"files", season.files}};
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
#if defined(__GLIBC__)
  // The runs repeat one import in one process. By default glibc hands each
  // run's large buffers fresh pages from the kernel and gives them back
  // after, so every run pays for clearing tens of megabytes the previous run
  // just freed; the module's heap, like any long-lived process, keeps them.
  // Kept here so the figure is the import's own work, not the page faults.
  mallopt(M_MMAP_THRESHOLD, 256 << 20);
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
#endif
  const std::string dir = argv[1];
  const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
  const bool csvOnly = argc > 3 && std::string(argv[3]) == "csv";
  if (const char* outDir = std::getenv("TB_BENCH_REPLIES")) writeReplies(dir, outDir);
  std::printf("{");
  if (!csvOnly) {
    print("xlsxRead", medianSeconds("import.readFiles", dir, "xlsx", runs, false), false);
    print("xlsxInspect", medianSeconds("import.inspect", dir, "xlsx", runs, true), false);
  }
  print("csvInspect", medianSeconds("import.inspect", dir, "csv", runs, true), true);
  std::printf("}\n");
  return 0;
}
