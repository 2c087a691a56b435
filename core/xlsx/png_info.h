// The size of a PNG image read from its header, for placing pictures.
#pragma once
#include <cstdint>
#include <optional>
#include <span>

namespace tb::xlsx {

struct PngSize {
  uint32_t width = 0;
  uint32_t height = 0;
};

// Width and height from the signature and IHDR chunk; nullopt when the bytes are no PNG.
std::optional<PngSize> pngSize(std::span<const uint8_t> bytes);

}  // namespace tb::xlsx
