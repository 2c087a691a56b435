// Deflate and CRC alone over the files named on the command line (for example
// the sheet parts of an unzipped bundle): CPU-time throughput and ratio.
// Usage: deflate_bench [runs] FILE...
// Built natively with the other benches; for the WebAssembly figure, the same
// file built by em++ with -sNODERAWFS=1 and run by node, which gives the process CPU time.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/archive/crc32.h"
#include "core/archive/deflate.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
// clock() under node is the wall clock; the process's own CPU time instead.
EM_JS(double, processCpuSeconds, (), {
  const u = process.cpuUsage();
  return (u.user + u.system) / 1e6;
});
#endif

namespace {

#ifdef __EMSCRIPTEN__
double cpuSeconds() { return processCpuSeconds(); }
#else
double cpuSeconds() { return double(std::clock()) / CLOCKS_PER_SEC; }
#endif

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: deflate_bench RUNS FILE...\n");
    return 2;
  }
  const int runs = std::max(1, std::atoi(argv[1]));
  std::vector<std::vector<uint8_t>> files;
  size_t rawBytes = 0;
  for (int i = 2; i < argc; ++i) {
    std::ifstream in(argv[i], std::ios::binary);
    files.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    rawBytes += files.back().size();
  }
  std::vector<double> deflateTimes, crcTimes;
  size_t packedBytes = 0;
  uint32_t crcs = 0;
  for (int r = 0; r < runs; ++r) {
    double t0 = cpuSeconds();
    packedBytes = 0;
    for (const auto& f : files) packedBytes += tb::archive::deflateRaw(f).size();
    double t1 = cpuSeconds();
    for (const auto& f : files) crcs ^= tb::archive::crc32(f);
    double t2 = cpuSeconds();
    deflateTimes.push_back(t1 - t0);
    crcTimes.push_back(t2 - t1);
  }
  const double mb = double(rawBytes) / 1e6;
  const double dt = median(deflateTimes), ct = median(crcTimes);
  const double fastest = *std::min_element(deflateTimes.begin(), deflateTimes.end());
  std::printf("%zu files, %.1f MB: deflate %.3f s CPU = %.1f MB/s, %zu bytes = %.4f of the input; "
              "crc32 %.3f s = %.0f MB/s (medians of %d; fastest deflate %.3f s; crc %08x)\n",
              files.size(), mb, dt, mb / dt, packedBytes, double(packedBytes) / double(rawBytes), ct,
              mb / std::max(ct, 1e-9), runs, fastest, crcs);
  return 0;
}
