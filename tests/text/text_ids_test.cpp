// Numbering texts: first-seen order, equal texts share a number across table
// growth and block boundaries, the empty text and texts longer than a block.
#include <gtest/gtest.h>

#include "core/text/text_ids.h"

using tb::text::TextIds;

TEST(TextIds, EqualTextsShareOneNumberInFirstSeenOrder) {
  TextIds ids;  // no size hint: the table grows many times
  const std::string huge(3 << 20, 'x');  // longer than a block
  std::vector<std::string> texts = {"", "a", std::string("a\0b", 3), std::string("a\0c", 3), huge, huge + "y"};
  for (int i = 0; i < 50000; ++i) texts.push_back("k" + std::to_string(i));
  for (size_t i = 0; i < texts.size(); ++i) ASSERT_EQ(ids.idOf(texts[i]), static_cast<int32_t>(i));
  for (size_t i = texts.size(); i-- > 0;) ASSERT_EQ(ids.idOf(texts[i]), static_cast<int32_t>(i));
  EXPECT_EQ(ids.size(), texts.size());
  for (size_t i = 0; i < texts.size(); ++i) ASSERT_EQ(ids.text(static_cast<int32_t>(i)), texts[i]);
}
