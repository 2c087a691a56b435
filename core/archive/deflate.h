// Raw DEFLATE compression (no zlib or gzip wrapper): LZ77 over a hash chain
// with lazy matching, and per block the cheapest of dynamic Huffman, fixed or stored.
#pragma once
#include <cstdint>
#include <span>
#include <vector>

namespace tb::archive {

// The whole input as one raw DEFLATE stream. Same bytes in, same bytes out.
std::vector<uint8_t> deflateRaw(std::span<const uint8_t> data);

}  // namespace tb::archive
