// The season a file belongs to, read from its name: export prefixes, dates,
// copies and round numbers stripped, or "{yy}년 {mm}월 시즌" from its date.
#pragma once
#include <string>
#include <string_view>

namespace tb::import {

// "후원내역_20250301_1900.csv" → "2025년 3월 시즌"; "봄시즌 3회차.csv" → "봄시즌".
std::string seasonName(std::string_view fileName);

}  // namespace tb::import
