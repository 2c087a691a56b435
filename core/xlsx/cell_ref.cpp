/*
 * Builds references from base-26 letters without a zero digit, found last first and then reversed:
 * 28 gives B, then 1 gives A, so AB.
 */
#include "core/xlsx/cell_ref.h"

#include <algorithm>

namespace tb::xlsx {

std::string columnName(int col) {
  std::string s;
  while (col > 0) {
    int rem = (col - 1) % 26;
    s.push_back(char('A' + rem));
    col = (col - 1) / 26;
  }
  std::reverse(s.begin(), s.end());
  return s;
}

std::string cellRef(int row, int col) { return columnName(col) + std::to_string(row); }

std::string absoluteRef(int row, int col) { return "$" + columnName(col) + "$" + std::to_string(row); }

}  // namespace tb::xlsx
