#include "core/text/unicode.h"

#include <gtest/gtest.h>

using namespace tb::text;

TEST(Unicode, NormalFormsFoldCompatibilityCharacters) {
  EXPECT_EQ(nfkc("\xEF\xBC\xA1\xEF\xBC\x91"), "A1");                      // fullwidth A1
  EXPECT_EQ(nfkc("\xE3\x8E\x8F"), "kg");                                // ㎏
  EXPECT_EQ(nfc("\xE1\x84\x92\xE1\x85\xA9\xE1\x86\xBC"), "\xED\x99\x8D");  // jamo → 홍
  EXPECT_EQ(nfc("\xEF\xBC\xA1"), "\xEF\xBC\xA1");                         // NFC keeps fullwidth
  EXPECT_EQ(nfkc("plain ascii"), "plain ascii");
}

TEST(Unicode, KoreanCollationOrdersNumbersByValue) {
  EXPECT_LT(koCompare("item2", "item10"), 0);
  EXPECT_LT(koCompare("\xEA\xB0\x80", "\xEB\x82\x98"), 0);  // 가 < 나
  EXPECT_EQ(koCompare("abc", "abc"), 0);
  const std::vector<std::string> texts = {"\xEB\x82\x98", "b10", "\xEA\xB0\x80", "b2", "B2", "b2"};
  const auto order = koSortOrder(texts);
  std::vector<std::string> sorted;
  for (size_t i : order) sorted.push_back(texts[i]);
  // Hangul before Latin (the Korean order), 2 before 10, lower case first,
  // equal texts stay in order.
  EXPECT_EQ(sorted, (std::vector<std::string>{"\xEA\xB0\x80", "\xEB\x82\x98", "b2", "b2", "B2", "b10"}));
  EXPECT_EQ(order[2], 3u);
  EXPECT_EQ(order[3], 5u);
  EXPECT_TRUE(koSortOrder({}).empty());
}

TEST(Unicode, LengthsCountCodePointsAndUtf16Units) {
  EXPECT_EQ(codePointCount("\xED\x99\x8D\xEA\xB8\xB8\xEB\x8F\x99"), 3u);
  EXPECT_EQ(codePointCount("\xF0\x9F\x98\x80" "a"), 2u);
  EXPECT_EQ(utf16Length("\xF0\x9F\x98\x80" "a"), 3u);
  EXPECT_EQ(codePointCount("\xFF\xFE"), 2u);  // malformed bytes count one each
}

TEST(Unicode, TrimRemovesEveryJsSpace) {
  const std::pair<std::string, std::string> cases[] = {
      {" \t\n\r\v\f a b \xC2\xA0", "a b"},
      {"\xEF\xBB\xBF\xE3\x80\x80\xEA\xB0\x80\xE2\x80\xAF\xE2\x80\xA8\xE2\x80\xA9", "\xEA\xB0\x80"},
      {"\xE2\x80\x80\xE2\x80\x8A" "x" "\xE1\x9A\x80\xE2\x81\x9F", "x"},
      {"\xE2\x80\x8B" "x", "\xE2\x80\x8B" "x"},  // zero-width space is not white space
      {"   ", ""},
      {"x\xFF", "x\xFF"},
      {"\x85" "x", "\x85" "x"},
      // Cells that begin or end with Hangul or visible ASCII next to a space.
      {"\xEA\xB0\x80 ", "\xEA\xB0\x80"},
      {" \xED\x9E\xA3", "\xED\x9E\xA3"},
      {"a\xE3\x80\x80", "a"},
      {"\xC2\xA0" "a", "a"},
      {"\xB0\x80", "\xB0\x80"},
      {"a\xEA", "a\xEA"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(jsTrim(in), out) << in;
}

TEST(Unicode, LowerCaseIsFullUnicode) {
  EXPECT_EQ(jsLower("TOTAL Sum"), "total sum");
  EXPECT_EQ(jsLower("\xC3\x84\xCE\xA3\xEA\xB0\x80"), "\xC3\xA4\xCF\x82\xEA\xB0\x80");  // ÄΣ가: final sigma
  EXPECT_EQ(jsLower("\xEF\xBC\xA1"), "\xEF\xBD\x81");                                   // fullwidth A
}
