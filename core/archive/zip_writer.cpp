/*
 * Builds the archive front to back in one growing buffer. add() appends a local header and the
 * entry's body to out_ and notes in entries_ what the directory will need; finish() replays those
 * notes as central headers, closes with the end record and hands the buffer over. Size and CRC are
 * known before a header is written, so nothing is patched afterwards. Recorded offsets are
 * positions in out_, which therefore must only grow until finish() empties both members together.
 */
#include "core/archive/zip_writer.h"

#include <algorithm>

#include "core/archive/crc32.h"
#include "core/archive/deflate.h"

namespace tb::archive {
namespace {

constexpr uint32_t kLocalHeaderSignature = 0x04034b50;
constexpr uint32_t kCentralHeaderSignature = 0x02014b50;
constexpr uint32_t kEndSignature = 0x06054b50;
constexpr uint16_t kFlagUtf8Names = 1 << 11;
constexpr uint16_t kVersionStored = 10;
constexpr uint16_t kVersionDeflated = 20;
constexpr uint16_t kMethodStored = 0;
constexpr uint16_t kMethodDeflated = 8;
// Made on Unix: unzip tools then take the flagged UTF-8 names as they are
// instead of reading them in an MS-DOS code page, and the entries' modes
// (a plain file readable by all) come from the external attributes.
constexpr uint16_t kHostUnix = 3 << 8;
// Octal: a regular file with rw-r--r--. finish() shifts it into the upper 16 bits of the external
// attributes, where the Unix mode belongs.
constexpr uint32_t kUnixPlainFileMode = 0100644;
constexpr int kFirstDosYear = 1980;
constexpr int kLastDosYear = 2107;

void put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(uint8_t(v));
  out.push_back(uint8_t(v >> 8));
}
void put32(std::vector<uint8_t>& out, uint32_t v) {
  put16(out, v & 0xFFFF);
  put16(out, v >> 16);
}

// Seven bits of years since 1980, four of month, five of day, hence the last year 2107. 2024-03-15
// gives 44 << 9 | 3 << 5 | 15 = 0x586F. Clamping keeps one field from spilling into the next.
uint16_t dosDate(const ZipTime& t) {
  int year = std::clamp(t.year, kFirstDosYear, kLastDosYear);
  return uint16_t(((year - kFirstDosYear) << 9) | (std::clamp(t.month, 1, 12) << 5) | std::clamp(t.day, 1, 31));
}
// The low five bits hold seconds in steps of two and stay 0, as ZipTime has no seconds.
uint16_t dosTime(const ZipTime& t) {
  return uint16_t((std::clamp(t.hour, 0, 23) << 11) | (std::clamp(t.minute, 0, 59) << 5));
}

// Does not check the range; the caller must know that s is long enough.
bool isAsciiDigits(const std::string& s, size_t from, size_t count) {
  for (size_t i = from; i < from + count; ++i)
    if (s[i] < '0' || s[i] > '9') return false;
  return true;
}

}  // namespace

ZipTime zipTimeOfDate(const std::string& iso) {
  ZipTime t;
  // The length test has to come first, as it guards the indexing after it. Once all three digit
  // checks pass, std::stoi below cannot throw.
  if (iso.size() != 10 || iso[4] != '-' || iso[7] != '-' || !isAsciiDigits(iso, 0, 4) ||
      !isAsciiDigits(iso, 5, 2) || !isAsciiDigits(iso, 8, 2))
    return t;
  int year = std::stoi(iso.substr(0, 4));
  int month = std::stoi(iso.substr(5, 2));
  int day = std::stoi(iso.substr(8, 2));
  if (year < kFirstDosYear || year > kLastDosYear || month < 1 || month > 12 || day < 1 || day > 31) return t;
  t.year = year;
  t.month = month;
  t.day = day;
  return t;
}

void ZipWriter::add(const std::string& path, const std::string& text, ZipMethod method) {
  add(path, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()), method);
}

void ZipWriter::add(const std::string& path, std::span<const uint8_t> data, ZipMethod method) {
  Entry e;
  e.path = path;
  e.crc = crc32(data);
  e.size = uint32_t(data.size());
  // Taken before the header is appended, because the directory must point at the header's first
  // byte.
  e.offset = uint32_t(out_.size());
  std::vector<uint8_t> packed;
  e.method = kMethodStored;
  if (method == ZipMethod::deflated && !data.empty()) {
    packed = deflateRaw(data);
    // Only a strictly smaller result counts: 100 bytes that pack to 100 are stored.
    if (packed.size() < data.size()) e.method = kMethodDeflated;
  }
  std::span<const uint8_t> body = e.method == kMethodDeflated ? std::span<const uint8_t>(packed) : data;
  e.compressedSize = uint32_t(body.size());

  put32(out_, kLocalHeaderSignature);
  put16(out_, e.method == kMethodDeflated ? kVersionDeflated : kVersionStored);
  put16(out_, kFlagUtf8Names);
  put16(out_, e.method);
  put16(out_, dosTime(time_));
  put16(out_, dosDate(time_));
  put32(out_, e.crc);
  put32(out_, e.compressedSize);
  put32(out_, e.size);
  put16(out_, uint32_t(path.size()));
  put16(out_, 0);
  out_.insert(out_.end(), path.begin(), path.end());
  out_.insert(out_.end(), body.begin(), body.end());
  entries_.push_back(std::move(e));
}

std::vector<uint8_t> ZipWriter::finish() {
  // Has to be read before the loop appends anything; the end record needs it, and centralSize is
  // measured from it.
  uint32_t centralStart = uint32_t(out_.size());
  for (const Entry& e : entries_) {
    // Method, version, flags and time repeat what add() wrote in the local header, so the two
    // headers agree.
    uint16_t version = e.method == kMethodDeflated ? kVersionDeflated : kVersionStored;
    put32(out_, kCentralHeaderSignature);
    put16(out_, kHostUnix | version);  // made by
    put16(out_, version);
    put16(out_, kFlagUtf8Names);
    put16(out_, e.method);
    put16(out_, dosTime(time_));
    put16(out_, dosDate(time_));
    put32(out_, e.crc);
    put32(out_, e.compressedSize);
    put32(out_, e.size);
    put16(out_, uint32_t(e.path.size()));
    put16(out_, 0);  // extra
    put16(out_, 0);  // comment
    put16(out_, 0);  // disk
    put16(out_, 0);  // internal attributes
    put32(out_, kUnixPlainFileMode << 16);  // external attributes
    put32(out_, e.offset);
    out_.insert(out_.end(), e.path.begin(), e.path.end());
  }
  uint32_t centralSize = uint32_t(out_.size()) - centralStart;
  put32(out_, kEndSignature);
  put16(out_, 0);
  put16(out_, 0);
  // Entries on this disk, then entries in total: equal because the archive is one piece.
  put16(out_, uint32_t(entries_.size()));
  put16(out_, uint32_t(entries_.size()));
  put32(out_, centralSize);
  put32(out_, centralStart);
  put16(out_, 0);
  std::vector<uint8_t> done;
  // Swapping leaves out_ empty, so the next archive's offsets start at 0 again. time_ is kept.
  done.swap(out_);
  entries_.clear();
  return done;
}

}  // namespace tb::archive
