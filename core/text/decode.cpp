#include "core/text/decode.h"

#include <array>
#include <string_view>

#include "core/text/utf8.h"

namespace tb::text {
namespace {

constexpr unsigned kLeadFirst = 0x81, kLeadLast = 0xFE;
constexpr unsigned kTrailFirst = 0x41, kTrailLast = 0xFE;
constexpr unsigned kTrailSpan = kTrailLast - kTrailFirst + 1;
constexpr size_t kCp949Codes = (kLeadLast - kLeadFirst + 1) * kTrailSpan;

struct Cp949Run {
  uint16_t index;
  uint16_t first;
  uint16_t length;
};

constexpr Cp949Run kCp949Runs[] = {
#include "core/text/cp949_table.inc"
};

// The runs expanded once into a direct lookup; 0 marks an unmapped pair.
const std::array<uint16_t, kCp949Codes>& cp949Table() {
  static const auto table = [] {
    std::array<uint16_t, kCp949Codes> t{};
    for (const auto& run : kCp949Runs)
      for (unsigned i = 0; i < run.length && run.index + i < kCp949Codes; ++i)
        t[run.index + i] = static_cast<uint16_t>(run.first + i);
    return t;
  }();
  return table;
}

}  // namespace

// A lead byte with no valid trail gives one U+FFFD; an ASCII byte after it
// is read again on its own, as browsers do for this code page.
std::string decodeCp949(std::span<const uint8_t> bytes) {
  const auto& table = cp949Table();
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 2);
  for (size_t i = 0; i < bytes.size();) {
    const uint8_t b = bytes[i];
    if (b < 0x80) {
      out.push_back(static_cast<char>(b));
      ++i;
      continue;
    }
    if (b < kLeadFirst || b > kLeadLast || i + 1 >= bytes.size()) {
      appendUtf8(out, kReplacementChar);
      ++i;
      continue;
    }
    const uint8_t t = bytes[i + 1];
    char32_t cp = 0;
    if (t >= kTrailFirst && t <= kTrailLast) cp = table[(b - kLeadFirst) * kTrailSpan + (t - kTrailFirst)];
    if (cp != 0) {
      appendUtf8(out, cp);
      i += 2;
    } else {
      appendUtf8(out, kReplacementChar);
      i += t < 0x80 ? 1 : 2;
    }
  }
  return out;
}

namespace {

// Unpaired surrogates and a lone trailing byte become U+FFFD.
std::string decodeUtf16(std::span<const uint8_t> bytes, bool bigEndian) {
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 2);
  const auto unit = [&](size_t i) -> char32_t {
    return bigEndian ? (bytes[i] << 8) | bytes[i + 1] : bytes[i] | (bytes[i + 1] << 8);
  };
  const size_t whole = bytes.size() & ~size_t{1};
  for (size_t i = 0; i < whole; i += 2) {
    const char32_t u = unit(i);
    if (u >= 0xD800 && u <= 0xDBFF && i + 2 < whole) {
      const char32_t lo = unit(i + 2);
      if (lo >= 0xDC00 && lo <= 0xDFFF) {
        appendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (lo - 0xDC00));
        i += 2;
        continue;
      }
    }
    appendUtf8(out, u >= 0xD800 && u <= 0xDFFF ? kReplacementChar : u);
  }
  if (whole != bytes.size()) appendUtf8(out, kReplacementChar);
  return out;
}

std::string_view asChars(std::span<const uint8_t> bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

}  // namespace

bool isStrictUtf8(std::span<const uint8_t> bytes) { return isWellFormedUtf8(asChars(bytes)); }

Utf8Evidence utf8Evidence(std::span<const uint8_t> bytes) {
  Utf8Evidence e;
  const std::string_view s = asChars(bytes);
  for (size_t pos = 0; pos < s.size();) {
    if (bytes[pos] < 0x80) {
      ++pos;
      continue;
    }
    const size_t len = wellFormedLength(s, pos);
    if (len > 0) {
      ++e.sequences;
      pos += len;
    } else {
      ++e.malformed;
      nextCodePoint(s, pos);
    }
  }
  return e;
}

namespace {

// Korean text in the code page almost never forms UTF-8 sequences (its
// syllables start with bytes UTF-8 only uses inside a sequence), so a file
// whose multi-byte sequences far outnumber its broken ones is UTF-8 with a
// few damaged bytes, not another encoding.
constexpr uint64_t kSequencesPerMalformed = 8;

bool mostlyUtf8(const Utf8Evidence& e) {
  return e.sequences > 0 && e.sequences >= kSequencesPerMalformed * e.malformed;
}

DecodedText lenientUtf8(std::span<const uint8_t> bytes, uint64_t malformed) {
  std::string out;
  out.reserve(bytes.size());
  const std::string_view s = asChars(bytes);
  for (size_t pos = 0; pos < s.size();) appendUtf8(out, nextCodePoint(s, pos));
  return {std::move(out), "utf-8", malformed};
}

bool utf16Marked(std::span<const uint8_t> bytes) {
  return bytes.size() >= 2 && ((bytes[0] == 0xFF && bytes[1] == 0xFE) || (bytes[0] == 0xFE && bytes[1] == 0xFF));
}

// After a UTF-8 mark the rest is taken as UTF-8 even when malformed.
bool lenientlyUtf8(std::span<const uint8_t> bytes, const Utf8Evidence& evidence) {
  const bool utf8Mark = bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF;
  return utf8Mark || mostlyUtf8(evidence);
}

}  // namespace

DecodedText decodeText(std::span<const uint8_t> bytes) {
  if (bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE)
    return {decodeUtf16(bytes.subspan(2), false), "utf-16le", 0};
  if (bytes.size() >= 2 && bytes[0] == 0xFE && bytes[1] == 0xFF)
    return {decodeUtf16(bytes.subspan(2), true), "utf-16be", 0};
  // Well-formed UTF-8 reads back as itself; a UTF-8 mark stays in the text
  // (as U+FEFF) and the CSV reader drops it.
  if (isStrictUtf8(bytes)) return {std::string(asChars(bytes)), "utf-8", 0};
  const Utf8Evidence evidence = utf8Evidence(bytes);
  if (lenientlyUtf8(bytes, evidence)) return lenientUtf8(bytes, evidence.malformed);
  return {decodeCp949(bytes), "euc-kr", 0};
}

uint64_t replacedWhenDecoded(std::span<const uint8_t> bytes) {
  if (utf16Marked(bytes) || isStrictUtf8(bytes)) return 0;
  const Utf8Evidence evidence = utf8Evidence(bytes);
  return lenientlyUtf8(bytes, evidence) ? evidence.malformed : 0;
}

}  // namespace tb::text
