// ZIP reading and raw inflating on arbitrary bytes: never crashes, never
// returns more than the limits allow.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "core/archive/inflate.h"
#include "core/archive/zip_reader.h"

namespace {
constexpr size_t kFuzzOutputLimit = 4 << 20;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::span<const uint8_t> bytes(data, size);
  auto inflated = tb::archive::inflate(bytes, kFuzzOutputLimit);
  if (inflated.ok() && inflated->size() > kFuzzOutputLimit) std::abort();

  tb::archive::ZipLimits limits;
  limits.maxTotalBytes = kFuzzOutputLimit;
  limits.maxEntryBytes = kFuzzOutputLimit;
  auto zip = tb::archive::ZipReader::open(bytes, limits);
  if (!zip.ok()) return 0;
  for (const auto& entry : zip->entries()) {
    auto content = zip->read(entry);
    if (content.ok() && content->size() != entry.uncompressedSize) std::abort();
  }
  return 0;
}
