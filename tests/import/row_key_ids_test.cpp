#include "core/import/row_key_ids.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using tb::import::RowKeyIds;

TEST(RowKeyIds, KeysAreEqualAsTheirJoinedParts) {
  using namespace std::string_view_literals;
  RowKeyIds ids(2);
  const RowKeyIds::Parts plain{"1회차", "2025-03-01 10:00:00", "donor", "1000", "site"};
  const int32_t first = ids.idOf(plain);
  EXPECT_EQ(ids.idOf(RowKeyIds::Parts{"1회차", "2025-03-01 10:00:00", "donor", "1000", "site"}), first);
  EXPECT_NE(ids.idOf(RowKeyIds::Parts{"1회차", "2025-03-01 10:00:00", "donor", "1000", ""}), first);
  // A NUL inside a part joins like a boundary between parts.
  const int32_t split = ids.idOf(RowKeyIds::Parts{"a\0b"sv, "c", "d", "e", "f"});
  EXPECT_EQ(ids.idOf(RowKeyIds::Parts{"a", "b\0c"sv, "d", "e", "f"}), split);
  EXPECT_NE(ids.idOf(RowKeyIds::Parts{"a", "bc", "d", "e", "f"}), split);
  // Numbers stay dense across both ways of numbering, and past a resize.
  std::vector<std::string> stamps;
  for (int i = 0; i < 100; ++i) stamps.push_back(std::to_string(i));
  for (const auto& stamp : stamps) ids.idOf(RowKeyIds::Parts{"r", stamp, "", "", ""});
  EXPECT_EQ(ids.size(), 104u);
  EXPECT_EQ(ids.idOf(plain), first);
}
