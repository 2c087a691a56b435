/*
 * Compares the byte scanners with known positions and with a plain loop, then checks UTF-8
 * validation around the same kinds of boundary. The first test plants one special byte in uniform
 * filler and searches from varied starts. The second runs random strings past naiveFind, and the
 * third slides multi-byte characters along a run of ASCII. A search that finds nothing is expected
 * to return the text's size, not npos.
 */
#include "core/text/byte_scan.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "core/text/utf8.h"

using namespace tb::text;

namespace {

// Returns s.size() on a miss, so its result compares directly with the scanners' results.
size_t naiveFind(std::string_view s, size_t pos, std::string_view set) {
  for (; pos < s.size(); ++pos)
    if (set.find(s[pos]) != std::string_view::npos) return pos;
  return s.size();
}

}  // namespace

TEST(ByteScan, FindsASpecialByteAtEveryPositionOfAWord) {
  // Around it: ASCII, high bytes, and the bytes one above each special one
  // (where a borrow from a match would mark falsely).
  for (const std::string fill : {"a", "\xEA", "-", "\x0B"}) {
    for (size_t at = 0; at < 24; ++at) {
      for (const char special : {',', '\n', '\r'}) {
        std::string s;
        for (size_t i = 0; i < 24; ++i) s += fill;
        s[at] = special;
        for (size_t from = 0; from <= at; ++from)
          EXPECT_EQ(bytes::findAnyOf(s, from, ',', '\n', '\r'), at) << fill << ' ' << at << ' ' << from;
        // Starting just past the only special byte must miss; with at = 23 the start equals the
        // text's size, which is a valid argument.
        EXPECT_EQ(bytes::findAnyOf(s, at + 1, ',', '\n', '\r'), s.size());
      }
    }
  }
  EXPECT_EQ(bytes::findAnyOf("", 0, ',', '\n', '\r'), 0u);
}

TEST(ByteScan, AgreesWithAPlainSearchOnRandomText) {
  std::mt19937 rng(64);
  const std::string alphabet = ",\n\r\"ab\xEA\xB0\x80\x01\x7F\xFF\t\\";
  for (int round = 0; round < 2000; ++round) {
    std::string s(rng() % 40, ' ');
    for (auto& c : s) c = alphabet[rng() % alphabet.size()];
    // The modulus is size + 1 so that a start at the very end is drawn too.
    const size_t from = s.empty() ? 0 : rng() % (s.size() + 1);
    EXPECT_EQ(bytes::findAnyOf(s, from, ';', '\t', '"'), naiveFind(s, from, ";\t\"")) << s;
    size_t high = from;
    while (high < s.size() && static_cast<unsigned char>(s[high]) < 0x80) ++high;
    EXPECT_EQ(bytes::findNonAscii(s, from), high) << s;
    EXPECT_EQ(bytes::findByte(s, from, '\r'), naiveFind(s, from, "\r")) << s;
  }
}

TEST(ByteScan, Utf8CheckSplitsCharactersAcrossWordsAndEnds) {
  // A Hangul syllable (3 bytes) and an emoji (4) placed across every word
  // boundary, whole and cut short at the text's end.
  for (const std::string ch : {"\xEA\xB0\x80", "\xED\x9F\xBF", "\xF0\x9F\x98\x80", "\xC3\xA9"}) {
    for (size_t lead = 0; lead < 17; ++lead) {
      const std::string before(lead, 'a');
      EXPECT_TRUE(isWellFormedUtf8(before + ch + "b")) << lead;
      EXPECT_TRUE(isWellFormedUtf8(before + ch)) << lead;
      EXPECT_FALSE(isWellFormedUtf8(before + ch.substr(0, ch.size() - 1))) << lead;
      // Here the missing byte is replaced by ASCII instead of the text's end, so the check fails
      // inside the text.
      EXPECT_FALSE(isWellFormedUtf8(before + ch.substr(0, ch.size() - 1) + "bbbbbbbb")) << lead;
    }
  }
}
