/*
 * Takes apart two kinds of name cell. readGroupCell normalises the cell once and runs its tests on
 * that one string: the unassigned marker ends the reading early, otherwise name, rank and
 * representative mark are each found separately, so none depends on another. splitSubject cuts the
 * cell as given, without normalising it.
 */
#include "core/import/names.h"

#include "core/text/pattern.h"
#include "core/text/unicode.h"

namespace tb::import {

bool isUnassignedMarker(std::string_view cell) {
  static const text::Pattern kMarker("^\\(?\\s*미지정\\s*\\)?$");
  return kMarker.test(text::jsTrim(cell));
}

std::string cleanGroupName(std::string_view s) {
  static const text::Pattern kBrackets("\\[[^\\]]*\\]\\s*");
  static const text::Pattern kParens("\\s*\\([^)]*\\)\\s*");
  static const text::Pattern kSpaces("\\s+");
  std::string out = kBrackets.replaceAll(s, "");
  // The spaces around a label go with it, so "홍 (부장) 길동" becomes "홍길동", joined.
  out = kParens.replaceAll(out, "");
  out = kSpaces.replaceAll(out, " ");
  return text::jsTrim(out);
}

GroupCell readGroupCell(std::string_view cell) {
  // Text must follow the label: "(부장) 홍길동" gives the rank "부장", a lone "(부장)" gives none.
  static const text::Pattern kRank("^\\s*\\(([^()]{1,8})\\)\\s*\\S");
  static const text::Pattern kRepresentative("\\(\\s*대표\\s*(BJ)?\\s*\\)\\s*$", "i");
  GroupCell out;
  const std::string s = text::nfkc(cell);
  // Tested before the clean-up, which would strip "(미지정)" down to an empty name.
  if (isUnassignedMarker(s)) {
    out.unassigned = true;
    return out;
  }
  out.name = cleanGroupName(s);
  if (auto m = kRank.exec(s)) out.rank = text::jsTrim((*m)[1]);
  out.representativeMark = kRepresentative.test(s);
  return out;
}

namespace {

// What "." leaves out: the line terminators, in UTF-8.
bool hasLineTerminator(std::string_view s) {
  return s.find_first_of("\n\r") != std::string_view::npos || s.find("\u2028") != std::string_view::npos ||
         s.find("\u2029") != std::string_view::npos;
}

}  // namespace

// The form ^([^(]+)\((.+)\)\s*$ on the trimmed cell, read without the pattern
// engine: the id runs to the first "(", the nick from there to a final ")".
SubjectCell splitSubject(std::string_view cell) {
  const std::string_view s = text::jsTrimView(cell);
  const size_t open = s.find('(');
  // The nick needs at least one character: "a(b)" has size 4 and open 1 and is split, "a()" stays
  // whole as the id.
  if (open == std::string_view::npos || open == 0 || s.size() < open + 3 || s.back() != ')')
    return {std::string(s), ""};
  const std::string_view nick = s.substr(open + 1, s.size() - open - 2);
  if (hasLineTerminator(nick)) return {std::string(s), ""};
  return {text::jsTrim(s.substr(0, open)), text::jsTrim(nick)};
}

}  // namespace tb::import
