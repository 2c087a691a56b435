// A1-style cell references: column letters and row numbers, 1-based.
#pragma once
#include <string>

namespace tb::xlsx {

std::string columnName(int col);           // 1 → A, 27 → AA
std::string cellRef(int row, int col);     // (1, 1) → A1
std::string absoluteRef(int row, int col); // (1, 1) → $A$1

}  // namespace tb::xlsx
