/*
 * Peels a file name down to what names the season, one pattern at a time. After the extension and
 * export prefix go the date ranges and timestamps, then the tails anchored at the end, then
 * joiners and filler words. When nothing or only a generic word is left, the date in the name
 * supplies the season.
 */
#include "core/import/season_name.h"

#include "core/import/rounds.h"
#include "core/text/pattern.h"
#include "core/text/unicode.h"

namespace tb::import {
namespace {

using text::Pattern;

// Replaces until nothing changes: patterns whose matches may overlap.
std::string replaceRepeatedly(const Pattern& p, std::string s, std::string_view with) {
  // One pass can miss a neighbour: in "a_b_c" the first match uses up b, giving "a b_c", and the
  // second pass gives "a b c".
  for (int guard = 0; guard < 64; ++guard) {
    std::string next = p.replaceAll(s, with);
    if (next == s) break;
    s = std::move(next);
  }
  return s;
}

// Cuts at each timestamp, keeping what follows only while it still names something.
std::string dropTimestamps(std::string s) {
  static const Pattern kStamp("^([\\s\\S]*?)[\\s_\\-.]*20\\d{6,12}([\\s\\S]*)$");
  static const Pattern kNoise("\\(\\d+\\)|copy|복사본", "i");
  static const Pattern kLetters("[가-힣A-Za-z]");
  for (int guard = 0; guard < 64; ++guard) {
    auto m = kStamp.exec(s);
    if (!m) break;
    const std::string before = (*m)[1], after = (*m)[2];
    static const Pattern kLeadingSeparators("^[\\s_\\-.]+");
    // "(1)" and "copy" are taken out before the letter test, so "봄시즌_20250301 (1)" ends as "봄시즌".
    if (kLetters.test(kNoise.replaceAll(after, ""))) s = before + " " + kLeadingSeparators.replaceAll(after, "");
    else s = before;
  }
  return s;
}

}  // namespace

std::string seasonName(std::string_view fileName) {
  static const Pattern kExtension("\\.[^.]+$");
  static const Pattern kExportPrefix("^[\\w-]{20,}_\\d+_");
  static const Pattern kDateRange("(^|[\\s_])20\\d{6}[~-]\\d{2,8}(?=[\\s_]|$)");
  static const Pattern kTrailingDate("[\\s_]*20\\d{2}-\\d{1,2}-\\d{1,2}[\\s\\S]*$");
  static const Pattern kCopyNumber("\\s*\\(\\d+\\)\\s*$");
  static const Pattern kDashNumber("\\s*-\\s*\\d+\\s*$");
  static const Pattern kCopy("\\s*(copy|-\\s*복사본)\\s*$", "i");
  static const Pattern kRound("\\s*(제\\s*)?\\d+\\s*(회차|회|화)\\s*$");
  static const Pattern kJoiner("(\\S)[_-](\\S)");
  static const Pattern kWords("(후원\\s*)?(내역|결과|목록|리스트|export|download|data)", "i");
  static const Pattern kSpaces("\\s+");
  static const Pattern kGeneric("^(시즌|정산|후원|방송|파일)$");

  const std::string name = text::nfc(fileName);
  std::string s = kExtension.replaceAll(name, "");
  s = kExportPrefix.replaceAll(s, "");
  // This runs before dropTimestamps, which would cut "20250301" out of "20250301-0315 봄" and leave
  // "0315" in the name.
  s = kDateRange.replaceAll(s, " ");
  s = dropTimestamps(s);
  s = kTrailingDate.replaceAll(s, "");
  for (const Pattern* p : {&kCopyNumber, &kDashNumber, &kCopy, &kRound}) s = p->replaceAll(s, "");
  s = replaceRepeatedly(kJoiner, s, "$1 $2");
  s = kWords.replaceAll(s, "");
  s = text::jsTrim(kSpaces.replaceAll(s, " "));
  if (s.empty() || kGeneric.test(s)) {
    // The date is read from name, since s has lost its dates by now; without one, s is returned
    // even if empty.
    if (auto d = dateOfFileName(name)) return std::to_string(d->yy) + "년 " + std::to_string(d->mm) + "월 시즌";
  }
  return s;
}

}  // namespace tb::import
