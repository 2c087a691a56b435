// CRC-32 (the ZIP and PNG checksum), shared by the archive reader and writer.
#pragma once
#include <cstdint>
#include <span>

namespace tb::archive {

uint32_t crc32(std::span<const uint8_t> data, uint32_t previous = 0);

}  // namespace tb::archive
