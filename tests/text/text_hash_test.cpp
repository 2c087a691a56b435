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
