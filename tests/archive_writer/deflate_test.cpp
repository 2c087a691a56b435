#include "core/archive/deflate.h"

#include "core/archive/inflate.h"

#include <gtest/gtest.h>

#include <numeric>
#include <string>

#include "../common/outside_tools.h"

namespace {

using tb::archive::deflateRaw;

struct Lcg {
  uint32_t state;
  uint32_t next() { return state = state * 1664525u + 1013904223u; }
};

std::vector<uint8_t> bytesOf(const std::string& s) { return {s.begin(), s.end()}; }

struct Case {
  std::string name;
  std::vector<uint8_t> data;
};

std::vector<Case> cases() {
  std::vector<Case> out;
  out.push_back({"empty", {}});
  out.push_back({"one-byte", {0x41}});
  out.push_back({"two-bytes", {0x00, 0xFF}});
  out.push_back({"three-bytes", bytesOf("abc")});  // too short to hash
  out.push_back({"match-to-the-end", bytesOf("abcdabcdabcdabcd")});
  out.push_back({"match-one-short-of-the-end", bytesOf("<v>1</v><v>1</v><v>1</v>x")});
  out.push_back({"zeros-1mb", std::vector<uint8_t>(1 << 20, 0)});
  {
    std::vector<uint8_t> v(1 << 20);
    for (size_t k = 0; k < v.size(); ++k) v[k] = k % 2 ? 0xAB : 0xCD;
    out.push_back({"two-byte-run-1mb", v});
  }
  {
    // Runs one byte either side of the longest match, repeated so each is matched whole.
    std::vector<uint8_t> v;
    for (int len : {257, 258, 259, 516, 517}) {
      for (int k = 0; k < 3; ++k) {
        v.insert(v.end(), size_t(len), uint8_t('a' + k));
        v.push_back('|');
      }
    }
    out.push_back({"longest-match-lengths", v});
  }
  {
    Lcg r{7};
    std::vector<uint8_t> v(200000);
    for (auto& b : v) b = uint8_t(r.next() >> 24);
    out.push_back({"random-stored-chunks", v});
  }
  {
    // A random block repeated at exactly the window distance and just past it.
    Lcg r{11};
    std::vector<uint8_t> block(32768);
    for (auto& b : block) b = uint8_t(r.next() >> 24);
    std::vector<uint8_t> v = block;
    v.insert(v.end(), block.begin(), block.end());
    v.push_back(1);
    v.insert(v.end(), block.begin(), block.end());
    out.push_back({"window-edge", v});
  }
  {
    std::string xml;
    for (int i = 0; i < 5000; ++i)
      xml += "<row r=\"" + std::to_string(i) + "\"><c r=\"A" + std::to_string(i) +
             "\" t=\"s\"><v>" + std::to_string(i % 37) + "</v></c><c s=\"3\"><v>" +
             std::to_string(i * 7919 % 100000) + "</v></c><is><t>후원 금액 정산분</t></is></row>";
    out.push_back({"sheet-xml", bytesOf(xml)});
  }
  {
    // Fibonacci frequencies push a plain Huffman tree far past 15 bits.
    std::vector<uint8_t> v;
    uint64_t a = 1, b = 1;
    for (int sym = 0; sym < 26; ++sym) {
      for (uint64_t k = 0; k < a; ++k) v.push_back(uint8_t(sym * 9));
      uint64_t c = a + b;
      a = b;
      b = c;
    }
    Lcg r{3};
    for (size_t i = v.size(); i > 1; --i) std::swap(v[i - 1], v[r.next() % i]);
    out.push_back({"deep-tree", v});
  }
  {
    // Copies of earlier bytes at every length and distance DEFLATE can code.
    Lcg r{13};
    std::vector<uint8_t> v(40000);
    for (auto& b : v) b = uint8_t(r.next() >> 24);
    for (int copy = 0; copy < 6000; ++copy) {
      size_t len = 3 + (r.next() >> 8) % 256;
      size_t dist = 1 + (copy % 3 == 0 ? (r.next() >> 8) % 300 : (r.next() >> 8) % 32768);
      for (size_t k = 0; k < len; ++k) v.push_back(v[v.size() - dist]);
      v.push_back(uint8_t(r.next() >> 24));
    }
    out.push_back({"lengths-and-distances", v});
  }
  {
    // Rows at one stride, a byte changed in each, the last copy cut short:
    // matches at the last distance run up to the change and to the very end.
    Lcg r{17};
    std::vector<uint8_t> row(300);
    for (auto& b : row) b = uint8_t(r.next() >> 24);
    std::vector<uint8_t> v;
    for (int k = 0; k < 40; ++k) {
      row[size_t(k * 7) % row.size()] ^= 0x5A;
      v.insert(v.end(), row.begin(), row.end());
    }
    v.insert(v.end(), row.begin(), row.begin() + 5);
    out.push_back({"rows-at-one-stride", v});
  }
  {
    Lcg r{5};
    std::vector<uint8_t> v(70000);
    for (auto& b : v) b = uint8_t('a' + (r.next() >> 28) % 3);
    out.push_back({"small-alphabet", v});
  }
  return out;
}

TEST(Deflate, EveryCaseInflatesBackWithZlib) {
  auto dir = tb::testing::freshTempDir("deflate");
  auto all = cases();
  for (const auto& c : all) {
    tb::testing::writeBytes(dir / (c.name + ".raw"), c.data);
    tb::testing::writeBytes(dir / (c.name + ".deflate"), deflateRaw(c.data));
  }
  std::string script =
      "import sys,zlib,pathlib\n"
      "d=pathlib.Path(sys.argv[1]); bad=[]\n"
      "for p in sorted(d.glob('*.deflate')):\n"
      "  o=zlib.decompressobj(-15); got=o.decompress(p.read_bytes())\n"
      "  if not o.eof or o.unused_data or got!=p.with_suffix('.raw').read_bytes(): bad.append(p.stem)\n"
      "print(' '.join(bad)); sys.exit(1 if bad else 0)\n";
  std::string output;
  int status = tb::testing::runPython(dir, script, dir.string(), output);
  EXPECT_EQ(status, 0) << "did not inflate back: " << output;
  std::filesystem::remove_all(dir);
}

TEST(Deflate, CompressesLikeAGeneralPurposeCompressor) {
  for (const auto& c : cases()) {
    auto packed = deflateRaw(c.data);
    // Long runs stay at distance 1 or 2 (no extra distance bits) though long matches skip most inserts.
    if (c.name == "zeros-1mb" || c.name == "two-byte-run-1mb") { EXPECT_LT(packed.size(), 2100u) << c.name; }
    if (c.name == "sheet-xml") { EXPECT_LT(packed.size(), c.data.size() / 8); }
    // Incompressible input costs only the stored-block headers (one per 4095 literals).
    if (c.name == "random-stored-chunks") { EXPECT_LE(packed.size(), c.data.size() + 5 * (c.data.size() / 4095 + 1)); }
    // The second copy sits exactly at the window distance and is matched; the third is out of reach.
    if (c.name == "window-edge") { EXPECT_LT(packed.size(), 2 * 32768u + 1000u); }
  }
}

TEST(Deflate, RoundTripsThroughOurInflate) {
  for (const auto& c : cases()) {
    auto back = tb::archive::inflate(deflateRaw(c.data), c.data.size() + 1);
    ASSERT_TRUE(back.ok()) << c.name << ": " << back.error();
    EXPECT_EQ(back.value(), c.data) << c.name;
  }
}

TEST(Deflate, SameInputSameBytes) {
  for (const auto& c : cases())
    if (c.name == "sheet-xml") { EXPECT_EQ(deflateRaw(c.data), deflateRaw(c.data)); }
}

}  // namespace
