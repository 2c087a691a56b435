// Turning the bytes of a text file into UTF-8: byte-order marks, UTF-8
// (strict, or with a few malformed bytes replaced when the rest is clearly
// UTF-8), else the Windows Korean code page (CP949, a superset of EUC-KR).
#pragma once
#include <cstdint>
#include <span>
#include <string>

namespace tb::text {

struct DecodedText {
  std::string text;      // UTF-8; a UTF-8 byte-order mark stays as U+FEFF, a UTF-16 one is dropped
  std::string encoding;  // "utf-16le", "utf-16be", "utf-8" or "euc-kr"
  uint64_t replaced = 0;  // malformed UTF-8 sequences read as U+FFFD
};

// Well-formed multi-byte UTF-8 sequences and malformed ones in the bytes:
// the evidence the encoding is decided by.
struct Utf8Evidence {
  uint64_t sequences = 0;
  uint64_t malformed = 0;
};
Utf8Evidence utf8Evidence(std::span<const uint8_t> bytes);

DecodedText decodeText(std::span<const uint8_t> bytes);

// decodeText(bytes).replaced, found without decoding.
uint64_t replacedWhenDecoded(std::span<const uint8_t> bytes);

// The Windows Korean code page on its own: unmapped or broken byte pairs
// become U+FFFD.
std::string decodeCp949(std::span<const uint8_t> bytes);

// True when the bytes are well-formed UTF-8 (no overlongs, no surrogates).
bool isStrictUtf8(std::span<const uint8_t> bytes);

}  // namespace tb::text
