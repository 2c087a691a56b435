#include "core/archive/inflate.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace tb::archive {
namespace {

constexpr int kMaxCodeBits = 15;
// Codes up to this length decode with one table look-up; longer (rare)
// codes fall back to walking the canonical code.
constexpr int kFastBits = 11;
constexpr size_t kFastSize = size_t{1} << kFastBits;
constexpr int kLitLenSymbols = 288;
constexpr int kDistSymbols = 32;
constexpr size_t kMaxMatch = 258;
constexpr size_t kCopySlack = 8;  // matches copy in 8-byte steps
// The fast loop refills to at least 56 bits, enough for a length code, its
// extra bits, a distance code and its extra bits (15 + 5 + 15 + 13).
constexpr unsigned kFullBits = 56;
constexpr size_t kWordBytes = 8;

constexpr std::array<uint16_t, 29> kLengthBase = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                                  31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<uint8_t, 29> kLengthExtra = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                  2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::array<uint16_t, 30> kDistBase = {1,    2,    3,    4,    5,    7,     9,     13,    17,  25,
                                                33,   49,   65,   97,   129,  193,   257,   385,   513, 769,
                                                1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::array<uint8_t, 30> kDistExtra = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                                6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
constexpr std::array<uint8_t, 19> kCodeLengthOrder = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};

const char* const kDamaged = "압축된 내용이 손상됐어요";
const char* const kTooLarge = "압축을 푼 크기가 허용 한도를 넘어요";

// A decoded symbol as the tables hold it: what it means and how many bits
// its code takes, so the loop needs no second look-up.
//   bits 0-3  code length (0: not in the fast table)
//   bits 4-7  kind
//   bits 8-15 extra bits that follow the code (lengths, distances)
//   bits 16+  the literal byte, the length or distance base, or the symbol
enum Kind : uint32_t { kLiteral = 0, kLength = 1, kEndOfBlock = 2, kInvalid = 3, kDistance = 4, kSymbol = 5 };

constexpr uint32_t entryOf(uint32_t kind, uint32_t extra, uint32_t value) { return kind << 4 | extra << 8 | value << 16; }
constexpr unsigned codeLength(uint32_t e) { return e & 15; }
constexpr uint32_t kindOf(uint32_t e) { return (e >> 4) & 15; }
constexpr unsigned extraOf(uint32_t e) { return (e >> 8) & 0xFF; }
constexpr uint32_t valueOf(uint32_t e) { return e >> 16; }

uint32_t litLenEntry(int symbol) {
  if (symbol < 256) return entryOf(kLiteral, 0, static_cast<uint32_t>(symbol));
  if (symbol == 256) return entryOf(kEndOfBlock, 0, 0);
  if (symbol - 257 >= 29) return entryOf(kInvalid, 0, 0);
  return entryOf(kLength, kLengthExtra[symbol - 257], kLengthBase[symbol - 257]);
}

uint32_t distEntry(int symbol) {
  if (symbol >= 30) return entryOf(kInvalid, 0, 0);
  return entryOf(kDistance, kDistExtra[symbol], kDistBase[symbol]);
}

uint32_t plainEntry(int symbol) { return entryOf(kSymbol, 0, static_cast<uint32_t>(symbol)); }

// A canonical Huffman code: a direct table for short codes, counts and
// sorted symbols for the long ones.
struct Huffman {
  std::array<uint32_t, kFastSize> fast{};
  std::array<uint16_t, kMaxCodeBits + 1> count{};
  std::array<uint16_t, kLitLenSymbols> symbol{};
  uint32_t (*meaning)(int) = plainEntry;
  bool empty = true;

  // False when the lengths over-subscribe the code space.
  bool build(const uint8_t* lengths, int n, uint32_t (*meaningOf)(int)) {
    meaning = meaningOf;
    count.fill(0);
    for (int i = 0; i < n; ++i) ++count[lengths[i]];
    count[0] = 0;
    int left = 1;
    for (int len = 1; len <= kMaxCodeBits; ++len) {
      left = (left << 1) - count[len];
      if (left < 0) return false;
    }
    std::array<uint16_t, kMaxCodeBits + 2> offs{};
    for (int len = 1; len <= kMaxCodeBits; ++len) offs[len + 1] = offs[len] + count[len];
    for (int i = 0; i < n; ++i)
      if (lengths[i]) symbol[offs[lengths[i]]++] = static_cast<uint16_t>(i);
    fast.fill(0);
    empty = true;
    // Walk symbols in canonical order, assigning codes.
    uint32_t code = 0;
    int index = 0;
    for (int len = 1; len <= kMaxCodeBits; ++len) {
      for (int k = 0; k < count[len]; ++k, ++index, ++code) {
        empty = false;
        if (len > kFastBits) continue;
        uint32_t rev = 0;
        for (int b = 0; b < len; ++b) rev |= ((code >> b) & 1u) << (len - 1 - b);
        uint32_t entry = meaning(symbol[index]) | static_cast<uint32_t>(len);
        for (uint32_t fill = rev; fill < kFastSize; fill += 1u << len) fast[fill] = entry;
      }
      code <<= 1;
    }
    return true;
  }
};

class Inflater {
 public:
  Inflater(std::span<const uint8_t> in, size_t maxOutput, size_t hint)
      : in_(in.data()), size_(in.size()), maxOutput_(maxOutput) {
    out_.resize(std::min(std::max<size_t>(hint, 1024), maxOutput) + kMaxMatch + kCopySlack);
  }

  Result<std::vector<uint8_t>> run() {
    bool last = false;
    while (!last) {
      last = bits(1);
      int type = static_cast<int>(bits(2));
      bool ok = false;
      if (type == 0) {
        ok = stored();
      } else if (type == 1) {
        ok = fixed() && codes();
      } else if (type == 2) {
        ok = dynamic() && codes();
      }
      if (tooLarge_) return fail(kTooLarge);
      if (!ok || overrun()) return fail(kDamaged);
    }
    out_.resize(n_);
    return std::move(out_);
  }

 private:
  const uint8_t* in_;
  size_t size_;
  size_t pos_ = 0;  // may pass size_: bytes past the end read as zero
  // Bits above have_ are either zero or the next input bits themselves
  // (the fast refill loads whole words), so OR-ing bytes in stays exact.
  uint64_t buf_ = 0;
  unsigned have_ = 0;
  std::vector<uint8_t> out_;
  size_t n_ = 0;
  size_t maxOutput_;
  bool tooLarge_ = false;
  Huffman lit_, dist_;

  // The byte refill may leave all 64 bits full, where a shift by have_ would
  // be undefined.
  static uint64_t bitsBelow(unsigned n) { return n >= 64 ? ~uint64_t{0} : (uint64_t{1} << n) - 1; }

  void refill() {
    if (pos_ + kWordBytes <= size_) {
      refillWord();
      return;
    }
    buf_ &= bitsBelow(have_);
    while (have_ <= 56) {
      uint64_t b = pos_ < size_ ? in_[pos_] : 0;
      ++pos_;
      buf_ |= b << have_;
      have_ += 8;
    }
  }
  // Needs eight readable bytes at pos_; leaves 56 to 63 bits.
  void refillWord() {
    uint64_t word;
    std::memcpy(&word, in_ + pos_, kWordBytes);  // little-endian hosts only (x86, wasm)
    buf_ |= word << have_;
    pos_ += (63 - have_) >> 3;
    have_ |= kFullBits;
  }
  // Bits consumed beyond the real input mean the stream was truncated.
  bool overrun() const { return pos_ > size_ && (pos_ - size_) * 8 > have_; }

  void consume(unsigned n) {
    buf_ >>= n;
    have_ -= n;
  }

  uint32_t bits(unsigned n) {
    if (have_ < n) refill();
    uint32_t v = static_cast<uint32_t>(buf_ & ((uint64_t{1} << n) - 1));
    consume(n);
    return v;
  }

  // The next symbol's entry with its code consumed; kInvalid when no code
  // matches (an incomplete code). Needs kMaxCodeBits in the buffer.
  uint32_t decodeBuffered(const Huffman& h) {
    uint32_t e = h.fast[buf_ & (kFastSize - 1)];
    if (codeLength(e)) {
      consume(codeLength(e));
      return e;
    }
    int code = 0, first = 0, index = 0;
    for (int len = 1; len <= kMaxCodeBits; ++len) {
      code |= static_cast<int>(buf_ >> (len - 1)) & 1;
      int count = h.count[len];
      if (code - first < count) {
        consume(static_cast<unsigned>(len));
        return h.meaning(h.symbol[index + (code - first)]);
      }
      index += count;
      first = (first + count) << 1;
      code <<= 1;
    }
    return entryOf(kInvalid, 0, 0);
  }

  uint32_t decode(const Huffman& h) {
    if (have_ < kMaxCodeBits) refill();
    return decodeBuffered(h);
  }

  // Extra bits that follow a code, added to its base.
  uint32_t withExtra(uint32_t e) { return valueOf(e) + bits(extraOf(e)); }

  bool reserve(size_t more) {
    if (n_ + more > maxOutput_) {
      tooLarge_ = true;
      return false;
    }
    size_t need = n_ + more + kMaxMatch + kCopySlack;
    if (need > out_.size()) out_.resize(std::max(need, std::min(out_.size() * 2, maxOutput_ + kMaxMatch + kCopySlack)));
    return true;
  }

  bool stored() {
    buf_ >>= have_ & 7;
    have_ -= have_ & 7;
    uint32_t len = bits(16);
    uint32_t nlen = bits(16);
    if ((len ^ 0xFFFF) != nlen) return false;
    // Hand the whole bytes still in the bit buffer back to the input.
    if (pos_ < have_ / 8) return false;
    pos_ -= have_ / 8;
    buf_ = 0;
    have_ = 0;
    if (pos_ > size_ || size_ - pos_ < len) return false;
    if (!reserve(len)) return false;
    std::memcpy(out_.data() + n_, in_ + pos_, len);
    n_ += len;
    pos_ += len;
    return true;
  }

  bool fixed() {
    std::array<uint8_t, kLitLenSymbols + kDistSymbols> lengths{};
    for (int i = 0; i < 144; ++i) lengths[i] = 8;
    for (int i = 144; i < 256; ++i) lengths[i] = 9;
    for (int i = 256; i < 280; ++i) lengths[i] = 7;
    for (int i = 280; i < 288; ++i) lengths[i] = 8;
    for (int i = 0; i < kDistSymbols; ++i) lengths[kLitLenSymbols + i] = 5;
    return lit_.build(lengths.data(), kLitLenSymbols, litLenEntry) &&
           dist_.build(lengths.data() + kLitLenSymbols, kDistSymbols, distEntry);
  }

  bool dynamic() {
    int nlen = static_cast<int>(bits(5)) + 257;
    int ndist = static_cast<int>(bits(5)) + 1;
    int ncode = static_cast<int>(bits(4)) + 4;
    if (nlen > 286 || ndist > 30) return false;
    std::array<uint8_t, 19> clen{};
    for (int i = 0; i < ncode; ++i) clen[kCodeLengthOrder[i]] = static_cast<uint8_t>(bits(3));
    Huffman lencode;
    if (!lencode.build(clen.data(), 19, plainEntry) || lencode.empty) return false;
    std::array<uint8_t, 286 + 30> lengths{};
    int i = 0;
    while (i < nlen + ndist) {
      uint32_t e = decode(lencode);
      if (kindOf(e) != kSymbol) return false;
      int sym = static_cast<int>(valueOf(e));
      if (sym < 16) {
        lengths[i++] = static_cast<uint8_t>(sym);
        continue;
      }
      uint8_t value = 0;
      int repeat;
      if (sym == 16) {
        if (i == 0) return false;
        value = lengths[i - 1];
        repeat = 3 + static_cast<int>(bits(2));
      } else if (sym == 17) {
        repeat = 3 + static_cast<int>(bits(3));
      } else {
        repeat = 11 + static_cast<int>(bits(7));
      }
      if (i + repeat > nlen + ndist) return false;
      while (repeat--) lengths[i++] = value;
      if (overrun()) return false;
    }
    if (lengths[256] == 0) return false;  // no end-of-block code
    return lit_.build(lengths.data(), nlen, litLenEntry) && dist_.build(lengths.data() + nlen, ndist, distEntry);
  }

  // Copies a match whose room is already reserved (kCopySlack past it).
  static void copyMatch(uint8_t* dst, size_t d, size_t len) {
    const uint8_t* src = dst - d;
    if (d >= kWordBytes) {
      // Chunks never overlap their own source; the tail may run past len
      // into the slack, which later output overwrites.
      for (size_t k = 0; k < len; k += kWordBytes) std::memcpy(dst + k, src + k, kWordBytes);
    } else if (d == 1) {
      std::memset(dst, src[0], len);
    } else {
      for (size_t k = 0; k < len; ++k) dst[k] = src[k];
    }
  }

  // The fast loop: whole words of input and room for a longest match (and
  // its slack) are known to be there, so the checks go per round. State
  // lives in locals: stores through the output pointer may alias members.
  enum class Step { More, EndOfBlock, Damaged };
  Step fastCodes(size_t fastEnd) {
    const uint8_t* const in = in_;
    const uint32_t* const litTable = lit_.fast.data();
    const uint32_t* const distTable = dist_.fast.data();
    uint8_t* const out = out_.data();
    size_t pos = pos_, n = n_;
    uint64_t buf = buf_;
    unsigned have = have_;
    auto save = [&] {
      pos_ = pos;
      n_ = n;
      buf_ = buf;
      have_ = have;
    };
    while (pos + kWordBytes <= size_ && n + kMaxMatch <= fastEnd) {
      uint64_t word;
      std::memcpy(&word, in + pos, kWordBytes);  // little-endian hosts only (x86, wasm)
      buf |= word << have;
      pos += (63 - have) >> 3;
      have |= kFullBits;
      uint32_t e = litTable[buf & (kFastSize - 1)];
      if (kindOf(e) == kLiteral && codeLength(e)) {
        // Up to three literals per refill (3 × 15 bits fit in 56).
        buf >>= codeLength(e);
        have -= codeLength(e);
        out[n++] = static_cast<uint8_t>(valueOf(e));
        e = litTable[buf & (kFastSize - 1)];
        if (kindOf(e) != kLiteral || !codeLength(e)) continue;
        buf >>= codeLength(e);
        have -= codeLength(e);
        out[n++] = static_cast<uint8_t>(valueOf(e));
        e = litTable[buf & (kFastSize - 1)];
        if (kindOf(e) != kLiteral || !codeLength(e)) continue;
        buf >>= codeLength(e);
        have -= codeLength(e);
        out[n++] = static_cast<uint8_t>(valueOf(e));
        continue;
      }
      if (!codeLength(e)) {
        save();
        e = decodeBuffered(lit_);
        buf = buf_;
        have = have_;
      } else {
        buf >>= codeLength(e);
        have -= codeLength(e);
      }
      const uint32_t kind = kindOf(e);
      if (kind == kLiteral) {
        out[n++] = static_cast<uint8_t>(valueOf(e));
        continue;
      }
      if (kind != kLength) {
        save();
        return kind == kEndOfBlock ? Step::EndOfBlock : Step::Damaged;
      }
      const size_t len = valueOf(e) + static_cast<uint32_t>(buf & ((uint64_t{1} << extraOf(e)) - 1));
      buf >>= extraOf(e);
      have -= extraOf(e);
      e = distTable[buf & (kFastSize - 1)];
      if (!codeLength(e)) {
        save();
        e = decodeBuffered(dist_);
        buf = buf_;
        have = have_;
      } else {
        buf >>= codeLength(e);
        have -= codeLength(e);
      }
      if (kindOf(e) != kDistance) {
        save();
        return Step::Damaged;
      }
      const size_t d = valueOf(e) + static_cast<uint32_t>(buf & ((uint64_t{1} << extraOf(e)) - 1));
      buf >>= extraOf(e);
      have -= extraOf(e);
      if (d > n) {
        save();
        return Step::Damaged;
      }
      copyMatch(out + n, d, len);
      n += len;
    }
    save();
    return Step::More;
  }

  bool codes() {
    for (;;) {
      const size_t fastEnd = std::min(out_.size() - kMaxMatch - kCopySlack, maxOutput_);
      if (Step step = fastCodes(fastEnd); step != Step::More) return step == Step::EndOfBlock;
      // Near the end of the input or of the output: one symbol with every check.
      buf_ &= bitsBelow(have_);
      uint32_t e = decode(lit_);
      uint32_t kind = kindOf(e);
      if (kind == kLiteral) {
        if (n_ + 1 > out_.size() - kMaxMatch - kCopySlack) {
          if (!reserve(1)) return false;
        } else if (n_ >= maxOutput_) {
          tooLarge_ = true;
          return false;
        }
        out_[n_++] = static_cast<uint8_t>(valueOf(e));
        continue;
      }
      if (kind != kLength) return kind == kEndOfBlock;
      size_t len = withExtra(e);
      uint32_t de = decode(dist_);
      if (kindOf(de) != kDistance) return false;
      if (have_ < 13) refill();
      size_t d = withExtra(de);
      if (d > n_) return false;
      if (pos_ > size_ && overrun()) return false;
      if (n_ + len > out_.size() - kMaxMatch - kCopySlack || n_ + len > maxOutput_) {
        if (!reserve(len)) return false;
      }
      copyMatch(out_.data() + n_, d, len);
      n_ += len;
    }
  }
};

}  // namespace

Result<std::vector<uint8_t>> inflate(std::span<const uint8_t> input, size_t maxOutput, size_t sizeHint) {
  Inflater inflater(input, maxOutput, sizeHint);
  return inflater.run();
}

}  // namespace tb::archive
