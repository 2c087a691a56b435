// Text decoding on arbitrary bytes: never crashes, always gives well-formed
// UTF-8, and leaves well-formed UTF-8 input as it was.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string_view>

#include "core/text/decode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  const auto decoded = tb::text::decodeText(bytes);
  const auto& text = decoded.text;
  if (!tb::text::isStrictUtf8({reinterpret_cast<const uint8_t*>(text.data()), text.size()})) std::abort();
  if (decoded.encoding == "utf-8" && tb::text::isStrictUtf8(bytes) &&
      text != std::string_view(reinterpret_cast<const char*>(data), size))
    std::abort();
  const auto korean = tb::text::decodeCp949(bytes);
  if (!tb::text::isStrictUtf8({reinterpret_cast<const uint8_t*>(korean.data()), korean.size()})) std::abort();
  return 0;
}
