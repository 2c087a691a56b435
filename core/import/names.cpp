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
  out = kParens.replaceAll(out, "");
  out = kSpaces.replaceAll(out, " ");
  return text::jsTrim(out);
}

GroupCell readGroupCell(std::string_view cell) {
  static const text::Pattern kRank("^\\s*\\(([^()]{1,8})\\)\\s*\\S");
  static const text::Pattern kRepresentative("\\(\\s*대표\\s*(BJ)?\\s*\\)\\s*$", "i");
  GroupCell out;
  const std::string s = text::nfkc(cell);
  if (isUnassignedMarker(s)) {
    out.unassigned = true;
    return out;
  }
  out.name = cleanGroupName(s);
  if (auto m = kRank.exec(s)) out.rank = text::jsTrim((*m)[1]);
  out.representativeMark = kRepresentative.test(s);
  return out;
}

SubjectCell splitSubject(std::string_view cell) {
  const std::string s = text::jsTrim(cell);
  if (s.find('(') == std::string::npos) return {s, ""};
  static const text::Pattern kIdNick("^([^(]+)\\((.+)\\)\\s*$");
  if (auto m = kIdNick.exec(s)) return {text::jsTrim((*m)[1]), text::jsTrim((*m)[2])};
  return {s, ""};
}

}  // namespace tb::import
