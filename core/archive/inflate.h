// Raw DEFLATE decoding (stored, fixed and dynamic Huffman blocks), the
// compression inside ZIP entries. Output is capped so a bomb is refused
// before it can exhaust memory.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "core/base/result.h"

namespace tb::archive {

// Decodes a raw DEFLATE stream. Refuses when the output would pass
// maxOutput bytes or the stream is damaged or truncated. sizeHint (the
// size the container declares) only presizes the output.
Result<std::vector<uint8_t>> inflate(std::span<const uint8_t> input, size_t maxOutput, size_t sizeHint = 0);

}  // namespace tb::archive
