#include "core/archive/deflate.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <queue>

namespace tb::archive {
namespace {

constexpr int kWindowSize = 32768;          // largest distance DEFLATE can express
constexpr int kHashBits = 14;                // 64 KB of heads stay in cache; 16 bits gained 0.03%
constexpr int kHashBytes = 4;               // candidates share four bytes, so few are false
constexpr int kMinMatch = 3;
constexpr int kMaxMatch = 258;
constexpr int kMaxChain = 10;               // candidates tried per position: sheet rows repeat every 8-9 cells,
                                            // 10 reaches the same cell of the row before (8 loses 3%)
constexpr int kGoodLength = 16;             // after a match this long, search half as deep
constexpr int kLazyLength = 24;             // after a match this long, do not look one byte further
constexpr int kLastDistUseful = 8;          // shorter matches at the last distance are left to the chain, which
                                            // finds them nearer (fewer distance bits)
constexpr int kNiceLength = 96;             // stop searching at a match this long
constexpr int kTooFar = 4096;               // a 3-byte match further back costs more than literals
constexpr int kInsertWithin = 16;           // of a longer match only the first and last positions join the chains:
constexpr int kInsertHead = 12;             // the next row's matches start near where this row's did, and the last
constexpr int kInsertTail = 2;              // two keep runs at distance 1 or 2 (a third fewer inserts)
constexpr size_t kBlockSymbols = 4095;      // symbols per block: codes that follow the text closely beat
                                            // the extra table (0.5% smaller than 16383 on sheet XML)
constexpr int kMaxCodeBits = 15;
constexpr int kMaxCodeLengthBits = 7;
constexpr size_t kStoredChunk = 65535;      // largest stored block
constexpr size_t kStoredHeaderBytes = 5;    // block type (padded to a byte), LEN, NLEN
constexpr size_t kMaxHeaderBytes = 1024;    // a dynamic block's tables fit well within this
constexpr size_t kMaxSymbolBytes = 6;       // a match: 15+5 bits of length, 15+13 of distance

constexpr int kLitLenSymbols = 286;
constexpr int kDistSymbols = 30;
constexpr int kCodeLengthSymbols = 19;
constexpr int kEndOfBlock = 256;
constexpr int kFirstLengthSymbol = 257;
constexpr std::array<uint8_t, 19> kCodeLengthOrder = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5,
                                                      11, 4, 12, 3, 13, 2, 14, 1, 15};

struct Symbol {
  uint16_t litLen;  // literal byte, or match length
  uint16_t dist;    // 0 for a literal
};

// Length and distance codes with their extra bits, looked up instead of computed per symbol.
struct CodeOf {
  uint8_t code;
  uint8_t extraBits;
  uint16_t base;
};

constexpr std::array<CodeOf, kMaxMatch + 1> makeLengthCodes() {
  std::array<CodeOf, kMaxMatch + 1> t{};
  int base = kMinMatch;
  for (int code = 0; code < 28; ++code) {
    int extra = code < 8 ? 0 : (code - 4) / 4;
    for (int k = 0; k < (1 << extra) && base + k < kMaxMatch; ++k)
      t[size_t(base + k)] = {uint8_t(code), uint8_t(extra), uint16_t(base)};
    base += 1 << extra;
  }
  t[kMaxMatch] = {28, 0, kMaxMatch};
  return t;
}
constexpr auto kLengthCodes = makeLengthCodes();

// Distances 1..256 directly, larger ones by (dist - 1) >> 7.
constexpr std::array<CodeOf, 512> makeDistCodes() {
  std::array<CodeOf, 512> t{};
  int base = 1;
  for (int code = 0; code < kDistSymbols; ++code) {
    int extra = code < 4 ? 0 : (code - 2) / 2;
    for (int k = 0; k < (1 << extra); ++k) {
      int d = base + k;
      CodeOf c{uint8_t(code), uint8_t(extra), uint16_t(base)};
      if (d <= 256) t[size_t(d - 1)] = c;
      else t[size_t(256 + ((d - 1) >> 7))] = c;
    }
    base += 1 << extra;
  }
  return t;
}
constexpr auto kDistCodes = makeDistCodes();

inline const CodeOf& distCodeOf(int dist) {
  return dist <= 256 ? kDistCodes[size_t(dist - 1)] : kDistCodes[size_t(256 + ((dist - 1) >> 7))];
}

// Bits into a buffer grown a block at a time, so each put is a shift, an or
// and now and then a four-byte store (little-endian, as DEFLATE wants).
class BitWriter {
 public:
  explicit BitWriter(std::vector<uint8_t>& out) : out_(out) {}
  // Room for at least `bytes` more bytes before the next reserve.
  void reserve(size_t bytes) {
    size_t need = used_ + bytes + 8;
    if (out_.size() < need) out_.resize(std::max(need, out_.size() * 3 / 2));
  }
  // Up to 32 bits at a time; whole 32-bit words go out at once.
  void put(uint32_t value, int bits) {
    acc_ |= uint64_t(value) << count_;
    count_ += bits;
    if (count_ >= 32) {
      uint32_t word = uint32_t(acc_);
      std::memcpy(out_.data() + used_, &word, 4);
      used_ += 4;
      acc_ >>= 32;
      count_ -= 32;
    }
  }
  void alignToByte() {
    if (count_ % 8) put(0, 8 - count_ % 8);
    while (count_ > 0) {
      out_[used_++] = uint8_t(acc_);
      acc_ >>= 8;
      count_ -= 8;
    }
  }
  void putBytes(const uint8_t* p, size_t n) {
    alignToByte();
    std::memcpy(out_.data() + used_, p, n);
    used_ += n;
  }
  // Cuts the buffer to what was written; call after alignToByte.
  void close() { out_.resize(used_); }

 private:
  std::vector<uint8_t>& out_;
  size_t used_ = 0;
  uint64_t acc_ = 0;
  int count_ = 0;
};

// Code lengths of a Huffman code for freqs, none longer than maxBits.
// Every tree gets at least two codes so decoders never see an incomplete code.
std::vector<uint8_t> huffmanLengths(std::vector<uint32_t> freqs, int maxBits) {
  const int n = int(freqs.size());
  int used = 0;
  for (uint32_t f : freqs) used += f > 0;
  for (int s = 0; used < 2 && s < n; ++s) {
    if (freqs[s] == 0) {
      freqs[s] = 1;
      ++used;
    }
  }
  // Tree by repeated merging of the two lightest nodes; ties broken by node id.
  struct Node {
    uint64_t weight;
    int id;
  };
  auto heavier = [](const Node& a, const Node& b) {
    return a.weight != b.weight ? a.weight > b.weight : a.id > b.id;
  };
  std::priority_queue<Node, std::vector<Node>, decltype(heavier)> queue(heavier);
  std::vector<int> parent(size_t(2 * n), -1);
  for (int s = 0; s < n; ++s)
    if (freqs[s] > 0) queue.push({freqs[s], s});
  int next = n;
  while (queue.size() > 1) {
    Node a = queue.top();
    queue.pop();
    Node b = queue.top();
    queue.pop();
    parent[size_t(a.id)] = next;
    parent[size_t(b.id)] = next;
    queue.push({a.weight + b.weight, next});
    ++next;
  }
  std::vector<int> depth(size_t(next), 0);
  for (int id = next - 2; id >= 0; --id)
    if (parent[size_t(id)] >= 0) depth[size_t(id)] = depth[size_t(parent[size_t(id)])] + 1;

  // Count codes per length, fold the overlong ones back within maxBits.
  std::vector<int> perLength(size_t(std::max(maxBits, 32)) + 1, 0);
  for (int s = 0; s < n; ++s)
    if (freqs[s] > 0) ++perLength[size_t(std::min(depth[size_t(s)], 32))];
  for (size_t len = size_t(maxBits) + 1; len < perLength.size(); ++len) {
    perLength[size_t(maxBits)] += perLength[len];
    perLength[len] = 0;
  }
  uint64_t kraft = 0;
  for (int len = 1; len <= maxBits; ++len) kraft += uint64_t(perLength[size_t(len)]) << (maxBits - len);
  while (kraft > (uint64_t(1) << maxBits)) {
    --perLength[size_t(maxBits)];
    for (int len = maxBits - 1; len > 0; --len) {
      if (perLength[size_t(len)] > 0) {
        --perLength[size_t(len)];
        perLength[size_t(len) + 1] += 2;
        break;
      }
    }
    --kraft;
  }
  // Most frequent symbols take the shortest codes.
  std::vector<int> order;
  for (int s = 0; s < n; ++s)
    if (freqs[s] > 0) order.push_back(s);
  std::sort(order.begin(), order.end(), [&](int a, int b) {
    return freqs[size_t(a)] != freqs[size_t(b)] ? freqs[size_t(a)] > freqs[size_t(b)] : a < b;
  });
  std::vector<uint8_t> lengths(size_t(n), 0);
  size_t k = 0;
  for (int len = 1; len <= maxBits; ++len)
    for (int c = 0; c < perLength[size_t(len)]; ++c) lengths[size_t(order[k++])] = uint8_t(len);
  return lengths;
}

// Canonical codes, bit-reversed for the LSB-first stream.
std::vector<uint16_t> canonicalCodes(const std::vector<uint8_t>& lengths) {
  std::array<int, kMaxCodeBits + 2> count{};
  for (uint8_t l : lengths) ++count[l];
  count[0] = 0;
  std::array<int, kMaxCodeBits + 2> next{};
  int code = 0;
  for (int bits = 1; bits <= kMaxCodeBits; ++bits) {
    code = (code + count[size_t(bits) - 1]) << 1;
    next[size_t(bits)] = code;
  }
  std::vector<uint16_t> codes(lengths.size(), 0);
  for (size_t s = 0; s < lengths.size(); ++s) {
    int len = lengths[s];
    if (len == 0) continue;
    int c = next[size_t(len)]++;
    int rev = 0;
    for (int i = 0; i < len; ++i) rev |= ((c >> i) & 1) << (len - 1 - i);
    codes[s] = uint16_t(rev);
  }
  return codes;
}

struct CodeLengthRun {
  uint8_t symbol;
  uint8_t extra;
};

std::vector<CodeLengthRun> runLengthEncode(const std::vector<uint8_t>& lens) {
  std::vector<CodeLengthRun> out;
  size_t i = 0;
  while (i < lens.size()) {
    uint8_t l = lens[i];
    size_t run = 1;
    while (i + run < lens.size() && lens[i + run] == l) ++run;
    i += run;
    if (l == 0) {
      while (run >= 11) {
        size_t r = std::min<size_t>(run, 138);
        out.push_back({18, uint8_t(r - 11)});
        run -= r;
      }
      if (run >= 3) {
        out.push_back({17, uint8_t(run - 3)});
        run = 0;
      }
    } else {
      out.push_back({l, 0});
      --run;
      while (run >= 3) {
        size_t r = std::min<size_t>(run, 6);
        out.push_back({16, uint8_t(r - 3)});
        run -= r;
      }
    }
    for (; run > 0; --run) out.push_back({l, 0});
  }
  return out;
}

int extraBitsOfCodeLengthSymbol(uint8_t s) { return s == 16 ? 2 : s == 17 ? 3 : s == 18 ? 7 : 0; }

const std::vector<uint8_t>& fixedLitLenLengths() {
  static const std::vector<uint8_t> lengths = [] {
    std::vector<uint8_t> l(288);
    for (int s = 0; s < 288; ++s) l[size_t(s)] = s < 144 ? 8 : s < 256 ? 9 : s < 280 ? 7 : 8;
    return l;
  }();
  return lengths;
}

// The symbols of one block with their code frequencies and extra bits,
// counted as they are found so the block's cost needs no second pass.
struct PendingBlock {
  std::vector<Symbol> symbols;
  std::array<uint32_t, kLitLenSymbols> litFreq{};
  std::array<uint32_t, kDistSymbols> distFreq{};
  uint64_t extraBits = 0;

  void literal(uint8_t b) {
    symbols.push_back({b, 0});
    ++litFreq[b];
  }
  void match(int len, int dist) {
    symbols.push_back({uint16_t(len), uint16_t(dist)});
    const CodeOf& l = kLengthCodes[size_t(len)];
    const CodeOf& d = distCodeOf(dist);
    ++litFreq[size_t(kFirstLengthSymbol + l.code)];
    ++distFreq[d.code];
    extraBits += uint64_t(l.extraBits) + d.extraBits;
  }
  void clear() {
    symbols.clear();
    litFreq.fill(0);
    distFreq.fill(0);
    extraBits = 0;
  }
};

uint64_t payloadBits(const PendingBlock& b, const std::vector<uint8_t>& litLens, const std::vector<uint8_t>& distLens) {
  uint64_t total = b.extraBits + litLens[kEndOfBlock];
  for (size_t s = 0; s < b.litFreq.size(); ++s) total += uint64_t(b.litFreq[s]) * litLens[s];
  for (size_t s = 0; s < b.distFreq.size(); ++s) total += uint64_t(b.distFreq[s]) * distLens[s];
  return total;
}

class BlockWriter {
 public:
  BlockWriter(std::span<const uint8_t> data, std::vector<uint8_t>& out) : data_(data), bits_(out) {}

  void write(const PendingBlock& block, size_t byteStart, size_t byteEnd, bool final) {
    std::vector<uint32_t> litFreq(block.litFreq.begin(), block.litFreq.end());
    std::vector<uint32_t> distFreq(block.distFreq.begin(), block.distFreq.end());
    litFreq[kEndOfBlock] = 1;

    auto litLens = huffmanLengths(litFreq, kMaxCodeBits);
    auto distLens = huffmanLengths(distFreq, kMaxCodeBits);
    size_t hlit = kLitLenSymbols;
    while (hlit > 257 && litLens[hlit - 1] == 0) --hlit;
    size_t hdist = kDistSymbols;
    while (hdist > 1 && distLens[hdist - 1] == 0) --hdist;
    std::vector<uint8_t> all(litLens.begin(), litLens.begin() + long(hlit));
    all.insert(all.end(), distLens.begin(), distLens.begin() + long(hdist));
    auto runs = runLengthEncode(all);
    std::vector<uint32_t> clFreq(kCodeLengthSymbols, 0);
    for (auto r : runs) ++clFreq[r.symbol];
    auto clLens = huffmanLengths(clFreq, kMaxCodeLengthBits);
    size_t hclen = kCodeLengthSymbols;
    while (hclen > 4 && clLens[kCodeLengthOrder[hclen - 1]] == 0) --hclen;

    uint64_t dynamicBits = 3 + 5 + 5 + 4 + 3 * hclen;
    for (auto r : runs) dynamicBits += clLens[r.symbol] + uint64_t(extraBitsOfCodeLengthSymbol(r.symbol));
    dynamicBits += payloadBits(block, litLens, distLens);
    static const std::vector<uint8_t> fixedDist(kDistSymbols, 5);
    uint64_t fixedBits = 3 + payloadBits(block, fixedLitLenLengths(), fixedDist);
    size_t rawLength = byteEnd - byteStart;
    size_t chunks = std::max<size_t>(1, (rawLength + kStoredChunk - 1) / kStoredChunk);
    uint64_t storedBits = chunks * (3 + 7 + 32) + 8 * uint64_t(rawLength);

    if (storedBits <= dynamicBits && storedBits <= fixedBits) {
      bits_.reserve(rawLength + kStoredHeaderBytes * chunks);
      writeStored(byteStart, byteEnd, final);
      return;
    }
    bits_.reserve(kMaxHeaderBytes + kMaxSymbolBytes * (block.symbols.size() + 1));
    if (fixedBits <= dynamicBits) {
      bits_.put(final ? 1 : 0, 1);
      bits_.put(1, 2);
      writeSymbols(block.symbols, fixedLitLenLengths(), fixedDist);
    } else {
      bits_.put(final ? 1 : 0, 1);
      bits_.put(2, 2);
      bits_.put(uint32_t(hlit - 257), 5);
      bits_.put(uint32_t(hdist - 1), 5);
      bits_.put(uint32_t(hclen - 4), 4);
      for (size_t i = 0; i < hclen; ++i) bits_.put(clLens[kCodeLengthOrder[i]], 3);
      auto clCodes = canonicalCodes(clLens);
      for (auto r : runs) {
        bits_.put(clCodes[r.symbol], clLens[r.symbol]);
        int eb = extraBitsOfCodeLengthSymbol(r.symbol);
        if (eb) bits_.put(r.extra, eb);
      }
      writeSymbols(block.symbols, litLens, distLens);
    }
  }

  void finish() {
    bits_.reserve(8);
    bits_.alignToByte();
    bits_.close();
  }

 private:
  void writeSymbols(const std::vector<Symbol>& symbols, const std::vector<uint8_t>& litLens,
                    const std::vector<uint8_t>& distLens) {
    auto litCodes = canonicalCodes(litLens);
    auto distCodes = canonicalCodes(distLens);
    for (const Symbol& s : symbols) {
      if (s.dist == 0) {
        bits_.put(litCodes[s.litLen], litLens[s.litLen]);
        continue;
      }
      const CodeOf& l = kLengthCodes[s.litLen];
      size_t lc = size_t(kFirstLengthSymbol + l.code);
      // code (up to 15 bits) and extra bits (up to 5) go out together
      bits_.put(litCodes[lc] | uint32_t(s.litLen - l.base) << litLens[lc], litLens[lc] + l.extraBits);
      const CodeOf& d = distCodeOf(s.dist);
      bits_.put(distCodes[d.code] | uint32_t(s.dist - d.base) << distLens[d.code], distLens[d.code] + d.extraBits);
    }
    bits_.put(litCodes[kEndOfBlock], litLens[kEndOfBlock]);
  }

  void writeStored(size_t start, size_t end, bool final) {
    do {
      size_t len = std::min(end - start, kStoredChunk);
      bool last = final && start + len == end;
      bits_.put(last ? 1 : 0, 1);
      bits_.put(0, 2);
      bits_.alignToByte();
      bits_.put(uint32_t(len), 16);
      bits_.put(uint32_t(~len & 0xFFFF), 16);
      bits_.putBytes(data_.data() + start, len);
      start += len;
    } while (start < end);
  }

  std::span<const uint8_t> data_;
  BitWriter bits_;
};

inline uint32_t load32(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}
inline uint64_t load64(const uint8_t* p) {
  uint64_t v;
  std::memcpy(&v, p, 8);
  return v;
}

// Bytes equal at a and b, counted up to limit, eight at a time.
inline int commonLength(const uint8_t* a, const uint8_t* b, int limit) {
  int len = 0;
  while (len + 8 <= limit) {
    uint64_t diff = load64(a + len) ^ load64(b + len);
    if (diff) return len + (__builtin_ctzll(diff) >> 3);  // little-endian on every target we build
    len += 8;
  }
  while (len < limit && a[len] == b[len]) ++len;
  return len;
}

// Hash chains over the whole input: head holds the latest position of each
// hash, prev per window slot how far back the position before it with the
// same hash lies (0: none within the window). Both tables together stay
// small enough for the cache; raw pointers keep the inner loops plain.
class Matcher {
 public:
  explicit Matcher(std::span<const uint8_t> data)
      : d_(data.data()),
        n_(data.size()),
        hashable_(n_ >= kHashBytes ? n_ - kHashBytes + 1 : 0),
        headStore_(size_t(1) << kHashBits, -1),
        prevStore_(kWindowSize),  // a slot is read only after its position was inserted
        head_(headStore_.data()),
        prev_(prevStore_.data()) {}

  // Positions from..to-1 join the chains (those too near the end to hash are left out).
  void insertRange(size_t from, size_t to) {
    to = std::min(to, hashable_);
    for (size_t pos = from; pos < to; ++pos) add(pos);
  }
  void insert(size_t pos) {
    if (pos < hashable_) add(pos);
  }

 private:
  void add(size_t pos) {
    uint32_t h = hashOf(d_ + pos);
    size_t back = pos - size_t(head_[h]);  // from an empty head (-1) the chain ends at -1
    prev_[pos & (kWindowSize - 1)] = back <= size_t(kWindowSize) ? uint16_t(back) : 0;
    head_[h] = int32_t(pos);
  }

 public:
  // Longest match at pos longer than `better`, searching earlier positions only.
  // The distance of the last match is tried first: sheet rows repeat the row
  // before at one stride, often further back than the chain reaches.
  int longest(size_t pos, int better, int lastDist, int& dist) const {
    if (pos >= hashable_) return 0;
    const int maxLen = int(std::min<size_t>(kMaxMatch, n_ - pos));
    int chain = better >= kGoodLength ? kMaxChain / 2 : kMaxChain;
    int best = std::max(better, kMinMatch - 1);
    if (best >= maxLen) return 0;
    int found = 0;
    const uint8_t* cur = d_ + pos;
    const uint32_t first = load32(cur);
    if (lastDist > 0 && size_t(lastDist) <= pos) {
      const uint8_t* c = cur - lastDist;
      if (load32(c) == first) {
        int len = 4 + commonLength(c + 4, cur + 4, maxLen - 4);
        if (len > best && len >= kLastDistUseful) {
          best = len;
          found = len;
          dist = lastDist;
          if (len >= kNiceLength || len >= maxLen) return found;
        }
      }
    }
    const size_t oldest = pos > size_t(kWindowSize) ? pos - size_t(kWindowSize) : 0;
    int32_t cand = head_[hashOf(cur)];
    while (cand >= 0 && size_t(cand) >= oldest && chain-- > 0) {
      const uint8_t* c = d_ + cand;
      if (c[best] == cur[best] && load32(c) == first) {
        int len = 4 + commonLength(c + 4, cur + 4, maxLen - 4);
        if (len > best) {
          best = len;
          found = len;
          dist = int(pos - size_t(cand));
          if (len >= kNiceLength || len >= maxLen) break;
        }
      }
      uint16_t back = prev_[size_t(cand) & (kWindowSize - 1)];
      if (back == 0) break;
      cand -= back;
    }
    return found;
  }

 private:
  static uint32_t hashOf(const uint8_t* p) { return (load32(p) * 2654435761u) >> (32 - kHashBits); }

  const uint8_t* d_;
  size_t n_;
  size_t hashable_;  // positions below this have kHashBytes to hash
  std::vector<int32_t> headStore_;
  std::vector<uint16_t> prevStore_;
  int32_t* head_;
  uint16_t* prev_;
};

}  // namespace

std::vector<uint8_t> deflateRaw(std::span<const uint8_t> data) {
  std::vector<uint8_t> out;
  out.reserve(data.size() / 4 + 64);
  BlockWriter writer(data, out);
  Matcher matcher(data);
  PendingBlock block;
  block.symbols.reserve(kBlockSymbols + 2);
  size_t blockStart = 0, covered = 0;
  auto flushIfFull = [&] {
    if (block.symbols.size() < kBlockSymbols) return;
    writer.write(block, blockStart, covered, false);
    block.clear();
    blockStart = covered;
  };
  auto literal = [&](uint8_t b) {
    block.literal(b);
    covered += 1;
    flushIfFull();
  };
  int lastDist = 0;
  auto match = [&](int len, int dist) {
    lastDist = dist;
    block.match(len, dist);
    covered += size_t(len);
    flushIfFull();
  };

  const size_t n = data.size();
  size_t i = 0;
  int prevLen = 0, prevDist = 0;
  bool pending = false;  // a literal at i-1 waits for the lazy decision
  while (i < n) {
    int curDist = 0;
    int curLen = 0;
    if (prevLen < kLazyLength) curLen = matcher.longest(i, prevLen, lastDist, curDist);
    if (curLen == kMinMatch && curDist > kTooFar) curLen = 0;
    if (pending && prevLen >= kMinMatch && curLen <= prevLen) {
      match(prevLen, prevDist);
      size_t end = i - 1 + size_t(prevLen);
      if (prevLen <= kInsertWithin) {
        matcher.insertRange(i, end);
      } else {
        matcher.insertRange(i, i + kInsertHead);
        matcher.insertRange(end - kInsertTail, end);
      }
      i = end;
      pending = false;
      prevLen = 0;
    } else if (pending) {
      matcher.insert(i);
      literal(data[i - 1]);
      prevLen = curLen;
      prevDist = curDist;
      ++i;
    } else {
      matcher.insert(i);
      pending = true;
      prevLen = curLen;
      prevDist = curDist;
      ++i;
    }
  }
  if (pending) {
    if (prevLen >= kMinMatch) {
      // A match found at the last looked-at position that nothing could beat.
      match(prevLen, prevDist);
    } else {
      literal(data[n - 1]);
    }
  }
  writer.write(block, blockStart, covered, true);
  writer.finish();
  return out;
}

}  // namespace tb::archive
