// The settlement period that payment marks and holds are stored under: the
// season name and the selected rounds, with automatic file rounds counted.
#pragma once
#include <string>
#include <vector>

namespace tb::outputs {

inline constexpr const char* kUnnamedSeason = "이번 시즌";

// The season's part of its period keys: the name, or "이번 시즌" without one.
std::string seasonKeyPart(const std::string& season);

// Whether a period key is of the season whose key part this is: the part
// alone or followed by rounds.
bool periodOfSeason(const std::string& period, const std::string& seasonPart);

// "{season or 이번 시즌} · {rounds in Korean numeric order} · 회차 없는 파일 {n}개",
// where the automatic names "파일 {n}" are only counted.
std::string periodKey(const std::string& season, const std::vector<std::string>& selectedRounds);

}  // namespace tb::outputs
