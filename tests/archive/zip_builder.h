// Writes small ZIP archives in memory for tests, with knobs to forge the
// headers a damaged or hostile archive would carry.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/archive/crc32.h"

namespace tb::testing {

// The defaults describe a stored entry with honest headers. Tests change fields after filling a
// part to make header and data disagree.
struct ZipPart {
  std::string name;
  std::vector<uint8_t> data;     // what is stored (already deflated when method is 8)
  std::vector<uint8_t> original; // the unpacked bytes, for CRC and size; empty = data
  uint16_t method = 0;
  uint16_t flags = 0x0800;  // UTF-8 names
  // When set, these replace the computed values in both headers. The packed size has no such
  // override and follows data.
  std::optional<uint32_t> crc, declaredSize;
};

inline ZipPart storedPart(std::string name, std::string_view text) {
  ZipPart p;
  p.name = std::move(name);
  p.data.assign(text.begin(), text.end());
  return p;
}

// Local headers and data go to out while the directory grows in dir; dir is then appended,
// followed by the end record and the comment.
inline std::vector<uint8_t> buildZip(const std::vector<ZipPart>& parts, std::string_view comment = "") {
  std::vector<uint8_t> out, dir;
  auto put16 = [](std::vector<uint8_t>& v, uint32_t x) {
    v.push_back(x & 0xFF);
    v.push_back((x >> 8) & 0xFF);
  };
  // Low half first, so 0x04034b50 comes out as 50 4B 03 04.
  auto put32 = [&](std::vector<uint8_t>& v, uint32_t x) {
    put16(v, x & 0xFFFF);
    put16(v, x >> 16);
  };
  for (const auto& p : parts) {
    // An empty original means data is already the plain bytes, so a part that unpacks to nothing
    // should be stored rather than deflated.
    const auto& plain = p.original.empty() ? p.data : p.original;
    uint32_t crc = p.crc.value_or(archive::crc32(plain));
    uint32_t usize = p.declaredSize.value_or(static_cast<uint32_t>(plain.size()));
    // Taken before the local header is written, since the directory must point at that header.
    uint32_t offset = static_cast<uint32_t>(out.size());
    // One loop writes both headers, so forged values agree between them; the directory only adds
    // its extra fields.
    for (auto* v : {&out, &dir}) {
      bool central = v == &dir;
      put32(*v, central ? 0x02014b50 : 0x04034b50);
      if (central) put16(*v, 20);
      put16(*v, 20);
      put16(*v, p.flags);
      put16(*v, p.method);
      put32(*v, 0);  // time, date
      put32(*v, crc);
      put32(*v, static_cast<uint32_t>(p.data.size()));
      put32(*v, usize);
      put16(*v, static_cast<uint32_t>(p.name.size()));
      put16(*v, 0);
      if (central) {
        put16(*v, 0);
        put16(*v, 0);
        put16(*v, 0);
        put32(*v, 0);
        put32(*v, offset);
      }
      v->insert(v->end(), p.name.begin(), p.name.end());
    }
    out.insert(out.end(), p.data.begin(), p.data.end());
  }
  // Must be read before dir is appended, or it would point past the directory.
  uint32_t dirOffset = static_cast<uint32_t>(out.size());
  out.insert(out.end(), dir.begin(), dir.end());
  put32(out, 0x06054b50);
  put32(out, 0);
  put16(out, static_cast<uint32_t>(parts.size()));
  put16(out, static_cast<uint32_t>(parts.size()));
  put32(out, static_cast<uint32_t>(dir.size()));
  put32(out, dirOffset);
  put16(out, static_cast<uint32_t>(comment.size()));
  out.insert(out.end(), comment.begin(), comment.end());
  return out;
}

}  // namespace tb::testing
