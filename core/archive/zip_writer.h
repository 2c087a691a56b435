// ZIP archives written in memory: stored or deflated entries, UTF-8 names
// flagged as such, and one fixed timestamp so the same input gives the same bytes.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tb::archive {

enum class ZipMethod { stored, deflated };

// The moment written on every entry; the archive carries no other time.
struct ZipTime {
  int year = 1980;  // the format cannot say earlier
  int month = 1;
  int day = 1;
  int hour = 0;
  int minute = 0;
};

// "YYYY-MM-DD" as midnight of that day; anything else gives 1980-01-01.
ZipTime zipTimeOfDate(const std::string& isoDate);

class ZipWriter {
 public:
  explicit ZipWriter(ZipTime time = {}) : time_(time) {}

  // Entries keep the order they were added in. A deflated entry that would
  // not get smaller is stored instead.
  void add(const std::string& path, std::span<const uint8_t> data, ZipMethod method);
  void add(const std::string& path, const std::string& text, ZipMethod method);

  // The finished archive; the writer is empty again afterwards.
  std::vector<uint8_t> finish();

 private:
  struct Entry {
    std::string path;
    uint32_t crc;
    uint32_t compressedSize;
    uint32_t size;
    uint16_t method;
    uint32_t offset;
  };
  ZipTime time_;
  std::vector<uint8_t> out_;
  std::vector<Entry> entries_;
};

}  // namespace tb::archive
