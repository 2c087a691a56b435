/*
 * Holds the DEFLATE decoder to zlib's results, on generated data and on the parts of real
 * workbooks. The generators use fixed seeds, so a failure comes back with the same bytes. zlib
 * packs the data, inflate unpacks it under a limit on the output size, and the result must equal
 * the source. The remaining tests cover refusals: output over the limit, truncated streams,
 * hand-made invalid blocks and random bit flips.
 */
#include "core/archive/inflate.h"

#include <filesystem>
#include <fstream>
#include <bit>
#include <random>

#include <gtest/gtest.h>
#include <zlib.h>

#include "core/archive/zip_reader.h"
#include "tests/archive/zlib_support.h"

namespace tb::archive {
namespace {

using tb::testing::zlibDeflateRaw;
using tb::testing::zlibInflateRaw;

// Values run from 0 to alphabet - 1, so 256 gives full bytes that hardly compress, while 4 gives
// short codes.
std::vector<uint8_t> randomBytes(size_t n, int alphabet, uint32_t seed) {
  std::mt19937 rng(seed);
  std::vector<uint8_t> v(n);
  for (auto& b : v) b = static_cast<uint8_t>(rng() % alphabet);
  return v;
}

// Byte k about twice as often as byte k + 1: Huffman codes grow to the
// longest length DEFLATE allows, past the decoder's one-look-up table.
std::vector<uint8_t> skewedBytes(size_t n, uint32_t seed) {
  std::mt19937 rng(seed);
  std::vector<uint8_t> v(n);
  // Counting trailing zero bits gives k with probability 1 in 2^(k+1). The forced top bit caps the
  // count at 31, where a draw of zero would give 32 or more.
  for (auto& b : v) b = static_cast<uint8_t>(std::countr_zero(rng() | 0x80000000u));
  return v;
}

// Text with long repeats at short and long distances, like worksheet XML.
std::vector<uint8_t> repetitiveBytes(size_t n, uint32_t seed) {
  std::mt19937 rng(seed);
  std::vector<uint8_t> v;
  const std::string words[] = {"<c r=\"A", "\" t=\"s\"><v>", "</v></c>", "aaaaaaaa", "ab", "<row>", "1234567"};
  while (v.size() < n) {
    if (rng() % 4 == 0 && v.size() > 300) {
      // Distances reach 40,000, past DEFLATE's 32,768-byte window, and lengths reach 302, past its
      // longest match of 258. The packer must therefore split some repeats and cannot reach
      // others.
      size_t d = 1 + rng() % std::min<size_t>(v.size(), 40000), len = 3 + rng() % 300;
      size_t start = v.size() - d;
      // When len exceeds d, the copy reads bytes it has just pushed: with d = 1 the last byte is
      // repeated len times.
      for (size_t k = 0; k < len; ++k) v.push_back(v[start + k]);
    } else {
      const auto& w = words[rng() % 7];
      v.insert(v.end(), w.begin(), w.end());
      v.push_back(static_cast<uint8_t>('0' + rng() % 10));
    }
  }
  // The last word or repeat may overshoot n, so the tail is cut off.
  v.resize(n);
  return v;
}

TEST(Inflate, MatchesZlibAcrossLevelsStrategiesAndSizes) {
  struct Source {
    const char* label;
    std::vector<uint8_t> data;
  };
  std::vector<Source> sources = {
      {"empty", {}},
      {"one byte", {42}},
      {"random", randomBytes(200'000, 256, 1)},
      {"small alphabet", randomBytes(150'000, 4, 2)},
      {"runs", std::vector<uint8_t>(300'000, 'x')},
      {"repetitive", repetitiveBytes(500'000, 3)},
      {"skewed", skewedBytes(400'000, 4)},
  };
  const int strategies[] = {Z_DEFAULT_STRATEGY, Z_FIXED, Z_HUFFMAN_ONLY, Z_RLE, Z_FILTERED};
  for (const auto& src : sources) {
    for (int level : {0, 1, 6, 9}) {
      for (int strategy : strategies) {
        auto packed = zlibDeflateRaw(src.data, level, strategy);
        // The limit is the exact size, so a full output must still be accepted, even at 0 for the
        // empty source. The third argument is deliberately far too small and must not shorten the
        // result.
        auto out = inflate(packed, src.data.size(), src.data.size() / 3);
        ASSERT_TRUE(out.ok()) << src.label << " level " << level << " strategy " << strategy << ": " << out.error();
        ASSERT_EQ(*out, src.data) << src.label << " level " << level << " strategy " << strategy;
      }
    }
  }
}

TEST(Inflate, DecodesEveryPartOfTheCorpusWorkbooksLikeZlib) {
  size_t parts = 0;
  for (const auto& file : std::filesystem::directory_iterator(TB_SOURCE_DIR "/tests/fixtures/xlsx/excel-made")) {
    if (file.path().extension() != ".xlsx") continue;
    std::ifstream in(file.path(), std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    auto zip = ZipReader::open(bytes);
    ASSERT_TRUE(zip.ok()) << file.path() << ": " << zip.error();
    for (const auto& entry : zip->entries()) {
      // Method 8 is DEFLATE; stored entries have nothing to decode.
      if (entry.method != 8) continue;
      const uint8_t* local = bytes.data() + entry.localHeaderOffset;
      // The data follows the 30 fixed bytes of the local header, the name and the extra field,
      // whose little-endian lengths sit at offsets 26 and 28. A 19-byte name and no extra field
      // put it 49 bytes in.
      size_t start = entry.localHeaderOffset + 30 + (local[26] | local[27] << 8) + (local[28] | local[29] << 8);
      auto packed = std::span(bytes).subspan(start);
      auto expected = zlibInflateRaw(packed.first(entry.compressedSize), entry.uncompressedSize);
      auto out = zip->read(entry);
      ASSERT_TRUE(out.ok()) << file.path() << " " << entry.name << ": " << out.error();
      EXPECT_EQ(*out, expected) << file.path() << " " << entry.name;
      // And the same text packed again at the highest level.
      auto again = inflate(zlibDeflateRaw(expected, 9), expected.size());
      ASSERT_TRUE(again.ok());
      EXPECT_EQ(*again, expected);
      ++parts;
    }
  }
  // Without this count the test would pass even if the folder held no workbooks.
  EXPECT_GT(parts, 100u);
}

TEST(Inflate, RefusesOutputBeyondTheLimitWithoutGrowingPastIt) {
  std::vector<uint8_t> zeros(10 << 20, 0);
  auto packed = zlibDeflateRaw(zeros, 9);
  ASSERT_LT(packed.size(), 20'000u);
  // The third argument claims 1 GiB, but the 1 MiB limit must still decide.
  auto refused = inflate(packed, 1 << 20, 1 << 30);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error(), "압축을 푼 크기가 허용 한도를 넘어요");
  // One byte short is refused and the exact size accepted, which makes the limit inclusive.
  auto oneShort = inflate(packed, zeros.size() - 1);
  EXPECT_FALSE(oneShort.ok());
  auto exact = inflate(packed, zeros.size());
  ASSERT_TRUE(exact.ok());
  EXPECT_EQ(exact->size(), zeros.size());
}

TEST(Inflate, RefusesDamagedStreams) {
  auto data = repetitiveBytes(20'000, 9);
  auto packed = zlibDeflateRaw(data, 6);
  // Every truncation fails cleanly (a prefix never holds the final block's end).
  for (size_t cut = 0; cut < packed.size(); cut += 1 + cut / 50) {
    auto out = inflate(std::span(packed).first(cut), data.size());
    EXPECT_FALSE(out.ok()) << "cut at " << cut;
  }
  struct Case {
    const char* label;
    std::vector<uint8_t> stream;
  };
  // Bits are read from the lowest up. 0x07 is a final block of type 3. A stored length of 5 needs
  // the complement FA FF, which the second case lacks and the third has. In the last case, 0x03
  // opens a final fixed block, the next seven bits give length code 257 (3 bytes), and five zero
  // bits give distance 1.
  const Case cases[] = {
      {"reserved block type", {0x07}},
      {"stored length check fails", {0x01, 0x05, 0x00, 0x00, 0x00, 'a', 'b', 'c', 'd', 'e'}},
      {"stored block longer than input", {0x01, 0x05, 0x00, 0xFA, 0xFF, 'a'}},
      // Fixed block: a match at distance 1 before any output.
      {"distance before start", {0x03, 0x02, 0x00}},
  };
  for (const auto& c : cases) EXPECT_FALSE(inflate(c.stream, 1000).ok()) << c.label;
  // Flipping bits anywhere must never crash; most flips are refused.
  std::mt19937 rng(5);
  // Raw DEFLATE carries no checksum, so a flipped stream may still decode to other bytes. Only the
  // size limit can be required then.
  for (int i = 0; i < 2000; ++i) {
    auto broken = packed;
    broken[rng() % broken.size()] ^= static_cast<uint8_t>(1u << (rng() % 8));
    auto out = inflate(broken, data.size());
    if (out.ok()) { EXPECT_LE(out->size(), data.size()); }
  }
}

}  // namespace
}  // namespace tb::archive
