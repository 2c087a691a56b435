// The parts of a group cell (BJ name, rank label, unassigned marker,
// representative mark) and of a donor cell written as id(nick).
#pragma once
#include <string>
#include <string_view>

namespace tb::import {

// The name "(미지정)" stands for every donation without a BJ.
inline constexpr std::string_view kUnassignedGroup = "(미지정)";

struct GroupCell {
  bool unassigned = false;          // the cell is the unassigned marker: no BJ
  std::string name;                 // cleaned BJ name, empty for no BJ
  std::string rank;                 // leading "(부장)" label, trimmed
  bool representativeMark = false;  // ends with "(대표)" or "(대표 BJ)"
};

// The cell is NFKC-normalised first.
GroupCell readGroupCell(std::string_view cell);

// "미지정" or "(미지정)" after trimming.
bool isUnassignedMarker(std::string_view cell);

// "[크루] 홍길동 (대표)" → "홍길동".
std::string cleanGroupName(std::string_view text);

struct SubjectCell {
  std::string id;
  std::string nick;
};

// "id(nick)" → id and nick, each trimmed; anything else is the id alone.
SubjectCell splitSubject(std::string_view cell);

}  // namespace tb::import
