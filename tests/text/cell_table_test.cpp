#include "core/text/cell_table.h"

#include <gtest/gtest.h>

using tb::text::CellTable;
using Rows = std::vector<std::vector<std::string>>;

TEST(CellTable, DroppingTheFirstRowKeepsTheOthersWhole) {
  const Rows cases[] = {
      {},
      {{"header"}},
      {{"a", "b", "c"}, {"1"}, {}, {"2", "3"}},
      {{}, {"x", "y"}},
  };
  for (const auto& rows : cases) {
    CellTable table = CellTable::viewOf(rows);
    table.dropFirstRow();
    const Rows rest = rows.empty() ? Rows{} : Rows(rows.begin() + 1, rows.end());
    EXPECT_TRUE(table == rest) << rows.size();
    EXPECT_EQ(table.size(), rest.size());
    // The table goes on growing after the drop.
    table.push("new");
    table.endRow();
    EXPECT_EQ(table[table.size() - 1].size(), 1u);
    EXPECT_EQ(table[table.size() - 1][0], "new");
    // An open row dropped, then the rows kept but the first: the dropped
    // header's cells are never seen again.
    table.push("open");
    table.dropOpenRow();
    EXPECT_EQ(table.openCells(), 0u);
    table.keepRows([](CellTable::Row, size_t r) { return r > 0; });
    Rows all = rest;
    all.push_back({"new"});
    const Rows expected(all.begin() + 1, all.end());
    EXPECT_TRUE(table == expected) << rows.size();
    EXPECT_EQ(table.cellCount(), [&] {
      size_t n = 0;
      for (const auto& row : expected) n += row.size();
      return n;
    }());
  }
}
