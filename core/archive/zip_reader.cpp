/*
 * Turns a byte span into a checked list of entries, then unpacks one entry at a time from the same
 * span. open() finds the end record from the back, follows it to the central directory and applies
 * the limits to the sizes declared there, inflating nothing. read() takes such an entry, goes
 * through its local header to the packed bytes and holds the result to the directory's size and
 * CRC. Both work on bytes_, a view and not a copy, so the buffer has to stay unchanged between the
 * calls.
 */
#include "core/archive/zip_reader.h"

#include <algorithm>
#include <cstring>

#include <fmt/format.h>

#include "core/archive/crc32.h"
#include "core/archive/inflate.h"

namespace tb::archive {
namespace {

constexpr uint32_t kEndSignature = 0x06054b50;
constexpr uint32_t kZip64LocatorSignature = 0x07064b50;
constexpr uint32_t kCentralSignature = 0x02014b50;
constexpr uint32_t kLocalSignature = 0x04034b50;
constexpr size_t kEndSize = 22;
constexpr size_t kZip64LocatorSize = 20;
constexpr size_t kCentralSize = 46;
constexpr size_t kLocalSize = 30;
constexpr size_t kMaxCommentSize = 0xFFFF;
constexpr uint16_t kFlagEncrypted = 1u << 0;
constexpr uint16_t kFlagUtf8 = 1u << 11;
constexpr uint16_t kMethodStored = 0;
constexpr uint16_t kMethodDeflate = 8;

const char* const kNotZip = "ZIP 압축 파일이 아니에요";
const char* const kDamaged = "압축 파일의 목차가 손상됐어요";

// Built byte by byte, low byte first, so neither alignment nor the host's byte order matters: 50
// 4B reads as 0x4B50.
uint16_t u16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t u32(const uint8_t* p) { return u16(p) | static_cast<uint32_t>(u16(p + 2)) << 16; }

}  // namespace

Result<ZipReader> ZipReader::open(std::span<const uint8_t> bytes, const ZipLimits& limits) {
  if (bytes.size() < kEndSize) return fail(kNotZip);
  // The end record sits at the very end unless a comment follows it.
  const uint8_t* data = bytes.data();
  // npos stands for "not found", because 0 is a real position: an empty archive is nothing but the
  // 22-byte end record.
  size_t end = std::string::npos;
  // The comment length is a 16-bit field, which bounds the search. In a file of 100,000 bytes it
  // stops at 100,000 - 22 - 65,535 = 34,443.
  size_t lowest = bytes.size() - kEndSize > kMaxCommentSize ? bytes.size() - kEndSize - kMaxCommentSize : 0;
  // The test comes before the decrement, so the first position tried is size - 22 and the last is
  // lowest itself, even when that is 0.
  for (size_t at = bytes.size() - kEndSize + 1; at-- > lowest;) {
    // The signature can also turn up by chance in other bytes, so the comment length behind it
    // must fit in the file too.
    if (u32(data + at) == kEndSignature && at + kEndSize + u16(data + at + 20) <= bytes.size()) {
      end = at;
      break;
    }
  }
  if (end == std::string::npos) return fail(kNotZip);
  const uint8_t* e = data + end;
  uint16_t disk = u16(e + 4), cdDisk = u16(e + 6);
  uint16_t count = u16(e + 10);
  uint32_t cdSize = u32(e + 12), cdOffset = u32(e + 16);
  bool zip64Locator = end >= kZip64LocatorSize && u32(data + end - kZip64LocatorSize) == kZip64LocatorSignature;
  if (zip64Locator || count == 0xFFFF || cdSize == 0xFFFFFFFF || cdOffset == 0xFFFFFFFF)
    return fail("ZIP64 형식의 큰 압축 파일은 읽을 수 없어요");
  if (disk != 0 || cdDisk != 0 || u16(e + 8) != count) return fail("여러 조각으로 나뉜 압축 파일은 읽을 수 없어요");
  if (count > limits.maxEntries)
    return fail(fmt::format("압축 파일 안의 항목이 너무 많아요 ({}개, 최대 {}개)", count, limits.maxEntries));
  // Added in 64 bits, since two 32-bit fields could wrap. The directory has to end before the end
  // record starts.
  if (uint64_t{cdOffset} + cdSize > end) return fail(kDamaged);

  ZipReader reader;
  reader.bytes_ = bytes;
  reader.entries_.reserve(count);
  uint64_t total = 0;
  size_t at = cdOffset;
  for (uint16_t i = 0; i < count; ++i) {
    if (at + kCentralSize > end) return fail(kDamaged);
    const uint8_t* c = data + at;
    if (u32(c) != kCentralSignature) return fail(kDamaged);
    uint16_t flags = u16(c + 8);
    size_t nameLen = u16(c + 28), extraLen = u16(c + 30), commentLen = u16(c + 32);
    // Checked before the name is copied, as the three lengths come straight from the file.
    if (at + kCentralSize + nameLen + extraLen + commentLen > end) return fail(kDamaged);
    ZipEntry entry;
    entry.name.assign(reinterpret_cast<const char*>(c + kCentralSize), nameLen);
    entry.utf8Name = (flags & kFlagUtf8) != 0;
    entry.method = u16(c + 10);
    entry.crc = u32(c + 16);
    entry.compressedSize = u32(c + 20);
    entry.uncompressedSize = u32(c + 24);
    entry.localHeaderOffset = u32(c + 42);
    if (entry.compressedSize == 0xFFFFFFFF || entry.uncompressedSize == 0xFFFFFFFF ||
        entry.localHeaderOffset == 0xFFFFFFFF)
      return fail("ZIP64 형식의 큰 압축 파일은 읽을 수 없어요");
    if (flags & kFlagEncrypted) return fail("암호가 걸린 압축 파일은 읽을 수 없어요");
    // With the default ratio, 1,000 packed bytes may declare at most 1,100,000. Multiplying avoids
    // a division by zero, and the floor of 1 gives an entry with no packed bytes the allowance of
    // one byte.
    if (entry.uncompressedSize > limits.maxEntryBytes ||
        entry.uncompressedSize > std::max<uint64_t>(entry.compressedSize, 1) * limits.maxCompressionRatio)
      return fail(fmt::format("압축을 풀면 지나치게 커지는 항목이 있어요 ({}, {}바이트)", entry.name,
                              entry.uncompressedSize));
    total += entry.uncompressedSize;
    if (total > limits.maxTotalBytes) return fail("압축을 푼 전체 크기가 허용 한도를 넘어요");
    reader.entries_.push_back(std::move(entry));
    at += kCentralSize + nameLen + extraLen + commentLen;
  }
  return reader;
}

const ZipEntry* ZipReader::find(std::string_view name) const {
  for (const auto& entry : entries_)
    if (entry.name == name) return &entry;
  return nullptr;
}

Result<std::vector<uint8_t>> ZipReader::read(const ZipEntry& entry) const {
  const uint64_t size = bytes_.size();
  // open() leaves the local offset unchecked against the buffer, so it is tested here before
  // anything is read through it.
  if (entry.localHeaderOffset + kLocalSize > size) return fail(kDamaged);
  const uint8_t* local = bytes_.data() + entry.localHeaderOffset;
  if (u32(local) != kLocalSignature) return fail(kDamaged);
  // The local header has its own name and extra lengths, which may differ from the directory's.
  // Offset 100 with an 8-byte name and 4 extra bytes gives 100 + 30 + 8 + 4 = 142.
  uint64_t start = entry.localHeaderOffset + kLocalSize + u16(local + 26) + u16(local + 28);
  // The first test must stay first: it keeps size - start from wrapping.
  if (start > size || size - start < entry.compressedSize) return fail(kDamaged);
  std::span<const uint8_t> packed = bytes_.subspan(start, entry.compressedSize);
  std::vector<uint8_t> out;
  if (entry.method == kMethodStored) {
    if (entry.compressedSize != entry.uncompressedSize) return fail(kDamaged);
    out.assign(packed.begin(), packed.end());
  } else if (entry.method == kMethodDeflate) {
    // The declared size is the cap as well as the hint, so longer output is refused inside
    // inflate() and shorter output by the comparison below.
    auto inflated = inflate(packed, entry.uncompressedSize, entry.uncompressedSize);
    if (!inflated) return fail(fmt::format("{} ({})", inflated.error(), entry.name));
    out = std::move(inflated).value();
    if (out.size() != entry.uncompressedSize) return fail(fmt::format("압축된 내용이 손상됐어요 ({})", entry.name));
  } else {
    return fail(fmt::format("지원하지 않는 압축 방식이에요 ({}, 방식 {})", entry.name, entry.method));
  }
  if (crc32(out) != entry.crc) return fail(fmt::format("압축 파일의 검사값이 맞지 않아요 ({})", entry.name));
  return out;
}

}  // namespace tb::archive
