/*
 * Converts between bytes and the text forms used by the cloud formats. Both Base64 variants share
 * one encoder and one decoder, which differ only in alphabet and padding. Decoding is strict and
 * gives nothing on the first fault, while normaliseCode is lenient and leaves the check of the
 * alphabet to its caller.
 */
#include "core/cloud/encoding.h"

#include <array>
#include <cstdint>

#include "core/text/unicode.h"
#include "core/text/utf8.h"

namespace tb::cloud {
namespace {

constexpr std::string_view kStandard = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::string_view kUrl = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

std::string encode(std::string_view bytes, std::string_view alphabet, bool pad) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    const uint32_t v = static_cast<uint8_t>(bytes[i]) << 16 | static_cast<uint8_t>(bytes[i + 1]) << 8 |
                       static_cast<uint8_t>(bytes[i + 2]);
    // Three bytes make 24 bits, read as four 6-bit indexes from the top: "Man" is 0x4D616E,
    // indexes 19, 22, 5 and 46, so "TWFu".
    for (int shift : {18, 12, 6, 0}) out += alphabet[(v >> shift) & 63];
  }
  const size_t rest = bytes.size() - i;
  // One byte left gives two characters and two "=", two bytes give three characters and one "=".
  if (rest) {
    uint32_t v = static_cast<uint8_t>(bytes[i]) << 16;
    if (rest == 2) v |= static_cast<uint8_t>(bytes[i + 1]) << 8;
    out += alphabet[(v >> 18) & 63];
    out += alphabet[(v >> 12) & 63];
    if (rest == 2) out += alphabet[(v >> 6) & 63];
    if (pad) out.append(3 - rest, '=');
  }
  return out;
}

std::optional<std::string> decode(std::string_view text, std::string_view alphabet, bool padded) {
  std::array<int, 256> value;
  // Characters outside the alphabet stay at -1 and refuse the text, including an "=" that was not
  // stripped as padding.
  value.fill(-1);
  for (size_t i = 0; i < alphabet.size(); ++i) value[static_cast<uint8_t>(alphabet[i])] = static_cast<int>(i);
  size_t length = text.size();
  if (padded) {
    // At most two "=" are stripped; a third stays within length and fails the alphabet lookup.
    if (length % 4) return std::nullopt;
    while (length && text[length - 1] == '=' && text.size() - length < 2) --length;
  } else if (length % 4 == 1) {
    // A single leftover character holds six bits, too few for a byte.
    return std::nullopt;
  }
  std::string out;
  uint32_t bits = 0;
  int width = 0;
  for (size_t i = 0; i < length; ++i) {
    const int v = value[static_cast<uint8_t>(text[i])];
    if (v < 0) return std::nullopt;
    // Old bits may shift out at the top; only the lowest width bits are still unread.
    bits = (bits << 6) | static_cast<uint32_t>(v);
    width += 6;
    if (width >= 8) {
      width -= 8;
      out += static_cast<char>((bits >> width) & 0xff);
    }
  }
  // Bits left over must be zero, so each byte string has one text.
  if (width && (bits & ((1u << width) - 1))) return std::nullopt;
  return out;
}

}  // namespace

std::string base64(std::string_view bytes) { return encode(bytes, kStandard, true); }
std::string base64url(std::string_view bytes) { return encode(bytes, kUrl, false); }
std::optional<std::string> fromBase64(std::string_view text) { return decode(text, kStandard, true); }
std::optional<std::string> fromBase64url(std::string_view text) { return decode(text, kUrl, false); }

std::string hex(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (char b : bytes) {
    // The cast keeps bytes from 0x80 up from becoming negative indexes where char is signed.
    out += kDigits[static_cast<uint8_t>(b) >> 4];
    out += kDigits[static_cast<uint8_t>(b) & 15];
  }
  return out;
}

std::string base32(std::string_view bytes) {
  std::string out;
  uint32_t bits = 0;
  int width = 0;
  for (char b : bytes) {
    bits = (bits << 8) | static_cast<uint8_t>(b);
    width += 8;
    while (width >= 5) {
      width -= 5;
      out += kBase32Alphabet[(bits >> width) & 31];
    }
    // Keeps just the unread bits, fewer than five. After 17 bytes (136 bits) one bit remains and
    // is dropped.
    bits &= (1u << width) - 1;
  }
  return out;
}

std::string normaliseCode(std::string_view typed) {
  // JavaScript's whitespace, so an ideographic space from a Korean keyboard goes too.
  std::string out;
  for (size_t pos = 0; pos < typed.size();) {
    char32_t cp = text::nextCodePoint(typed, pos);
    if (cp == '-' || text::isJsSpace(cp)) continue;
    // Upper-casing comes before the look-alike rules, so "o" and "l" are covered too: "o1-Il"
    // becomes "0111".
    if (cp >= 'a' && cp <= 'z') cp = cp - 'a' + 'A';
    if (cp == 'O') cp = '0';
    if (cp == 'I' || cp == 'L') cp = '1';
    text::appendUtf8(out, cp);
  }
  return out;
}

}  // namespace tb::cloud
