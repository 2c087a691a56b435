/*
 * Moves whole files between disk and memory and draws random bytes, handing failures back as
 * messages for the caller to print.
 */
#include "cli/io.h"

#include <sys/random.h>

#include <fstream>

namespace tb::cli {

Result<std::vector<uint8_t>> readWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return fail(path + ": 파일을 열지 못했어요.");
  // Read in blocks: a season's files are megabytes, too many to take a character at a time.
  std::vector<uint8_t> bytes;
  char block[1 << 16];
  // The last short block makes read() fail but still leaves a count, so gcount() keeps it. 100000
  // bytes arrive as 65536, then 34464, and the next pass counts 0 and stops.
  while (in.read(block, sizeof block) || in.gcount() > 0)
    bytes.insert(bytes.end(), block, block + in.gcount());
  if (in.bad()) return fail(path + ": 파일을 읽지 못했어요.");
  return bytes;
}

Result<bool> writeWholeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return fail(path + ": 파일을 쓰지 못했어요.");
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) return fail(path + ": 파일을 쓰지 못했어요.");
  return true;
}

std::string baseName(const std::string& path) {
  auto pos = path.find_last_of("/\\");
  return pos == std::string::npos ? path : path.substr(pos + 1);
}

Result<std::string> randomBytes(size_t n) {
  std::string out(n, '\0');
  size_t got = 0;
  // getrandom may return fewer bytes than asked, so the loop continues from where it got to.
  while (got < n) {
    const ssize_t r = ::getrandom(out.data() + got, n - got, 0);
    if (r < 0) return fail("난수를 만들지 못했어요.");
    got += static_cast<size_t>(r);
  }
  return out;
}

}  // namespace tb::cli
