#include "core/text/decode.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <random>
#include <string>
#include <vector>

using namespace std::string_literals;
using tb::text::decodeCp949;
using tb::text::decodeText;
using tb::text::isStrictUtf8;
using tb::text::replacedWhenDecoded;

namespace {

std::vector<uint8_t> bytes(std::string_view s) { return {s.begin(), s.end()}; }

std::string repeat(const std::string& s, int n) {
  std::string out;
  while (n-- > 0) out += s;
  return out;
}

// glibc's own CP949 converter, the reference the table is checked against.
// Returns nullopt when glibc rejects the input.
std::optional<std::string> iconvCp949(const std::vector<uint8_t>& in) {
  iconv_t cd = iconv_open("UTF-8", "CP949");
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  std::string out(in.size() * 4 + 4, '\0');
  char* src = const_cast<char*>(reinterpret_cast<const char*>(in.data()));
  size_t srcLeft = in.size();
  char* dst = out.data();
  size_t dstLeft = out.size();
  const size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
  iconv_close(cd);
  if (r == static_cast<size_t>(-1) || srcLeft != 0) return std::nullopt;
  out.resize(out.size() - dstLeft);
  return out;
}

}  // namespace

TEST(DecodeText, ByteOrderMarksPickTheEncoding) {
  struct Case {
    std::string in, text, encoding;
  } cases[] = {
      {"\xFF\xFE\x00\xAC" "a\x00"s, "\xEA\xB0\x80" "a", "utf-16le"},
      {"\xFE\xFF\xAC\x00\x00" "a"s, "\xEA\xB0\x80" "a", "utf-16be"},
      {"\xEF\xBB\xBF" "BJ,\xEA\xB8\x88\xEC\x95\xA1", "\xEF\xBB\xBF" "BJ,\xEA\xB8\x88\xEC\x95\xA1", "utf-8"},
      {"plain", "plain", "utf-8"},
      {"", "", "utf-8"},
      // surrogate pair, then an unpaired high surrogate, then a lone byte
      {"\xFF\xFE\x3D\xD8\x00\xDE\x3D\xD8" "a\x00" "b"s, "\xF0\x9F\x98\x80\xEF\xBF\xBD" "a\xEF\xBF\xBD", "utf-16le"},
      {"\xFE\xFF\xDC\x00"s, "\xEF\xBF\xBD", "utf-16be"},  // lone low surrogate
      {"\xEF\xBB\xBF\xFF" "x", "\xEF\xBB\xBF\xEF\xBF\xBD" "x", "utf-8"},  // malformed after the mark
      // A truncated sequence is one U+FFFD; a byte that cannot continue one
      // starts over, as browsers decode.
      {"\xEF\xBB\xBF\xE0\xA0x\xF0\x9F\x98\xED\xA0\x80\xC0\xAF\xF4\x90" "a",
       "\xEF\xBB\xBF" + repeat("\xEF\xBF\xBD", 1) + "x" + repeat("\xEF\xBF\xBD", 8) + "a", "utf-8"},
  };
  for (const auto& c : cases) {
    const auto in = bytes(c.in);
    const auto d = decodeText(in);
    EXPECT_EQ(d.text, c.text) << c.in;
    EXPECT_EQ(d.encoding, c.encoding) << c.in;
  }
}

TEST(DecodeText, KoreanCodePageMatchesTheUtf8File) {
  // "BJ,금액\n홍길동,1000" in CP949 and in UTF-8 with a mark.
  const auto cp949 = bytes("BJ,\xB1\xDD\xBE\xD7\n\xC8\xAB\xB1\xE6\xB5\xBF,1000");
  const auto utf8 = bytes("\xEF\xBB\xBF" "BJ,\xEA\xB8\x88\xEC\x95\xA1\n\xED\x99\x8D\xEA\xB8\xB8\xEB\x8F\x99,1000");
  const auto a = decodeText(cp949);
  const auto b = decodeText(utf8);
  EXPECT_EQ(a.encoding, "euc-kr");
  EXPECT_EQ("\xEF\xBB\xBF" + a.text, b.text);
}

TEST(DecodeText, TheEncodingFollowsTheEvidence) {
  // A UTF-8 file damaged in a few places stays UTF-8, the damage replaced and
  // counted; Korean in the code page stays that code page even where some of
  // its pairs happen to form UTF-8 sequences (홍 is C8 AB).
  const std::string utf8Rows = repeat("\xED\x99\x8D\xEA\xB8\xB8\xEB\x8F\x99,1000\n", 10);
  const std::string cp949Rows = repeat("\xC8\xAB\xB1\xE6\xB5\xBF,1000\n", 10);
  struct Case {
    std::string in, encoding;
    uint64_t replaced;
    std::string start;
  } cases[] = {
      {"BJ,\xFF\n" + utf8Rows, "utf-8", 1, "BJ,\xEF\xBF\xBD\n\xED\x99\x8D"},
      {utf8Rows + "\xED\x99,1\n\xC0\xAF", "utf-8", 3, "\xED\x99\x8D"},
      {cp949Rows, "euc-kr", 0, "\xED\x99\x8D\xEA\xB8\xB8"},
      {cp949Rows + utf8Rows.substr(0, 9), "euc-kr", 0, "\xED\x99\x8D\xEA\xB8\xB8"},
      // One lone damaged byte and nothing else to go by: the code page, as before.
      {"BJ,\xB0\n", "euc-kr", 0, "BJ,\xEF\xBF\xBD"},
      // After a UTF-8 mark even mostly broken bytes are UTF-8.
      {"\xEF\xBB\xBF\xB0\xB0,1\n", "utf-8", 2, "\xEF\xBB\xBF\xEF\xBF\xBD"},
      {"\xFF\xFE" + std::string("B\0J\0", 4), "utf-16le", 0, "BJ"},
  };
  for (const auto& c : cases) {
    const auto d = decodeText(bytes(c.in));
    EXPECT_EQ(d.encoding, c.encoding) << c.in;
    EXPECT_EQ(d.replaced, c.replaced) << c.in;
    // The count the command line reports before the core reads the bytes.
    EXPECT_EQ(replacedWhenDecoded(bytes(c.in)), c.replaced) << c.in;
    EXPECT_EQ(d.text.substr(0, c.start.size()), c.start) << c.in;
  }
}

TEST(DecodeText, InvalidKoreanPairsBecomeReplacementCharacters) {
  struct Case {
    std::string in, text;
  } cases[] = {
      {"\xB0\xA1\x8C\x63", "\xEA\xB0\x80\xEB\x98\xA0"},  // 가똠: extended Hangul
      {"\xB0", "\xEF\xBF\xBD"},                          // lead byte at the end
      {"\x80" "a", "\xEF\xBF\xBD" "a"},                  // never a lead byte
      {"\xFF" "a", "\xEF\xBF\xBD" "a"},
      {"\xB0\x30", "\xEF\xBF\xBD" "0"},                   // ASCII after a lead is read again
      {"\xC9\xA1\xB0", "\xEF\xBF\xBD\xEF\xBF\xBD"},       // user-defined area: unmapped pair
      {"\xA2\xE6", "\xE2\x82\xAC"},                        // euro sign
  };
  for (const auto& c : cases) {
    const auto in = bytes(c.in);
    const auto d = decodeText(in);
    EXPECT_EQ(d.text, c.text);
    EXPECT_EQ(d.encoding, "euc-kr");
  }
}

TEST(DecodeText, StrictUtf8RejectsOverlongsSurrogatesAndTruncation) {
  const std::pair<std::string, bool> cases[] = {
      {"abc\xEA\xB0\x80", true},     {"\xF0\x9F\x98\x80", true},   {"\xF4\x8F\xBF\xBF", true},
      {"\xC0\xAF", false},           {"\xE0\x80\xAF", false},      {"\xED\xA0\x80", false},
      {"\xF4\x90\x80\x80", false},   {"\xEA\xB0", false},          {"\x80", false},
      {"abcdefgh\xEA\xB0", false},   {"abcdefghijklmnop", true},   {"\xF5\x80\x80\x80", false},
      {"a\xE1\x80\x80" "b", true},   {"\xEC\xBF\xBF", true},       {"\xEA\xB0\x41", false},
      {"\xED\x9F\xBF", true},       {"\xED\xBF\xBF", false},      {"\xE0\xA0\x80\xEA\xB0\x80", true},
  };
  for (const auto& [s, ok] : cases) EXPECT_EQ(isStrictUtf8(bytes(s)), ok) << s.size();
}

TEST(DecodeText, EveryDoubleByteCodeAgreesWithGlibc) {
  int mapped = 0;
  for (int lead = 0x81; lead <= 0xFE; ++lead) {
    for (int trail = 0x41; trail <= 0xFE; ++trail) {
      const std::vector<uint8_t> in{static_cast<uint8_t>(lead), static_cast<uint8_t>(trail)};
      const auto ref = iconvCp949(in);
      if (!ref) continue;  // glibc has no character there
      ++mapped;
      EXPECT_EQ(decodeCp949(in), *ref) << std::hex << lead << ' ' << trail;
    }
  }
  EXPECT_EQ(mapped, 17048);
}

TEST(DecodeText, RandomBytesAgreeWithGlibcOnValidStretches) {
  std::mt19937 rng(949);
  for (int round = 0; round < 3000; ++round) {
    std::vector<uint8_t> in(1 + rng() % 40);
    for (auto& b : in) b = rng() % 3 == 0 ? static_cast<uint8_t>(0x20 + rng() % 0x5F) : static_cast<uint8_t>(rng());
    // Never crashes, always produces valid UTF-8.
    const auto d = decodeText(in);
    EXPECT_TRUE(isStrictUtf8(bytes(d.text)));
    // Wherever glibc accepts the bytes, the texts agree.
    if (const auto ref = iconvCp949(in)) { EXPECT_EQ(decodeCp949(in), *ref); }
  }
}
