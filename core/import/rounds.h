// Round names: the normal form "{n}회차" of a plain round number, the order
// rounds are shown in, and the round or date a file's name carries.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tb::import {

// "제3회", "3", "03차", "Round 3", "EP.3" → "3회차"; anything else unchanged.
std::string normaliseRound(std::string_view name);

// By the first number in the name (names without digits after, the empty
// name last), then by Korean order with numeric comparison.
std::vector<std::string> orderRounds(std::vector<std::string> rounds);
int compareRounds(const std::string& a, const std::string& b);

// "3회차 후원내역.csv" → "3회차"; "무대 12화.csv" → "12화"; else "".
std::string roundOfFileName(std::string_view name);

struct FileNameDate {
  int yy = 0, mm = 0, dd = 0;
  std::optional<int> hh, mi;
  std::string tag;
};

// The last valid eight-, ten- or twelve-digit date (20YYMMDD[HH[MM]]).
std::optional<FileNameDate> dateOfFileName(std::string_view name);

// "2025년 3월 1일", then " 19시" and " 05분" when present.
std::string dateLabel(const FileNameDate& date);

}  // namespace tb::import
