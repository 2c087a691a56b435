// Hashing and comparing short texts a word at a time: every length around
// the word sizes, a difference at every position (the overlapping tail
// words and the short forms are where a fault would hide).
#include <gtest/gtest.h>

#include <string>

#include "core/text/text_hash.h"

using tb::text::hashText;
using tb::text::sameText;

TEST(TextHash, ADifferenceAnywhereIsSeen) {
  for (size_t n = 0; n <= 40; ++n) {
    std::string a(n, 'a');
    for (size_t i = 0; i < n; ++i) a[i] = static_cast<char>('a' + i % 26);
    const std::string copy = a;
    ASSERT_TRUE(sameText(a, copy)) << n;
    ASSERT_EQ(hashText(a), hashText(copy)) << n;
    ASSERT_FALSE(sameText(a, a + "x")) << n;
    for (size_t i = 0; i < n; ++i) {
      std::string b = a;
      b[i] = '\0';
      ASSERT_FALSE(sameText(a, b)) << n << " at " << i;
      ASSERT_FALSE(sameText(b, a)) << n << " at " << i;
      ASSERT_NE(hashText(a), hashText(b)) << n << " at " << i;
    }
  }
  // Texts equal but for length (a NUL tail reads like the word's padding).
  EXPECT_NE(hashText(std::string("ab")), hashText(std::string("ab\0", 3)));
  EXPECT_NE(hashText(std::string("abcdefgh")), hashText(std::string("abcdefgh\0", 9)));
}

TEST(TextHash, EveryByteAndTheLengthCount) {
  const std::string base = "2025-03-07 11:00:00 fan2693";
  for (size_t i = 0; i < base.size(); ++i) {
    std::string other = base;
    other[i] ^= 1;
    EXPECT_NE(hashText(other), hashText(base)) << i;
  }
  EXPECT_NE(hashText(std::string_view("ab\0", 3)), hashText("ab"));
  EXPECT_NE(hashText("", 1), hashText(""));
  // Every length from empty to three words, each last byte counting.
  const std::string long_ = "abcdefghijklmnopqrstuvwx";
  for (size_t n = 1; n <= long_.size(); ++n) {
    std::string other = long_.substr(0, n);
    other.back() ^= 1;
    EXPECT_NE(hashText(other), hashText(long_.substr(0, n))) << n;
    EXPECT_NE(hashText(long_.substr(0, n)), hashText(long_.substr(0, n - 1))) << n;
  }
}

TEST(TextHash, CompareOrdersAsTheLibrary) {
  // Every length around the word size, a difference at every position, in
  // both directions; bytes above 0x7F order as unsigned (Hangul after ASCII).
  const auto sign = [](int c) { return (c > 0) - (c < 0); };
  for (size_t n = 0; n <= 20; ++n) {
    std::string a(n, 'm');
    ASSERT_EQ(tb::text::compareText(a, a), 0) << n;
    ASSERT_EQ(sign(tb::text::compareText(a, a + "a")), -1) << n;
    ASSERT_EQ(sign(tb::text::compareText(a + "a", a)), 1) << n;
    for (size_t i = 0; i < n; ++i)
      for (const char c : {'\0', 'a', 'z', '\xEA'}) {
        std::string b = a;
        b[i] = c;
        ASSERT_EQ(sign(tb::text::compareText(a, b)), sign(std::string_view(a).compare(b))) << n << " at " << i;
        ASSERT_EQ(sign(tb::text::compareText(b, a)), sign(std::string_view(b).compare(a))) << n << " at " << i;
      }
  }
}
