/*
 * Turns titles and file names into names that can be written to disk, and keeps the paths of one
 * bundle apart. safeFileName and caseKey work on decoded code points, so filtering and folding do
 * not split a UTF-8 character. DocumentNumbers and UsedPaths carry state between calls: one
 * derives a number from a key's position in its list, the other remembers a folded form of each
 * path it has handed out. Their results therefore depend on the order of the calls.
 */
#include "core/outputs/file_names.h"

#include <algorithm>

#include "core/text/case_fold.h"
#include "core/text/unicode.h"
#include "core/text/utf8.h"
#include "core/xlsx/sheet_names.h"

namespace tb::outputs {
namespace {

// Characters no file name should carry: control codes, and the invisible
// ones (zero-width, direction overrides and isolates) that make a name look
// like another or reverse its extension on screen.
bool isHiddenOrControl(char32_t c) {
  return c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0) || c == 0x061C || c == 0x180E ||
         (c >= 0x200B && c <= 0x200F) || (c >= 0x202A && c <= 0x202E) || (c >= 0x2060 && c <= 0x2069) ||
         c == 0xFEFF;
}

// Names Windows keeps for devices, whatever the extension after them.
bool isWindowsDeviceName(std::string_view name) {
  // The stem ends at the first dot, not the last, so "aux.tar.gz" is tested as AUX. Without a dot,
  // find gives npos and substr takes the whole name.
  const std::string_view stem = name.substr(0, name.find('.'));
  std::string upper;
  for (char c : stem) upper.push_back(c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c);
  for (const char* device : {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"})
    if (upper == device) return true;
  // Exactly one digit must follow: "com1" matches, "COM" and "COM10" do not.
  return upper.size() == 4 && (upper.rfind("COM", 0) == 0 || upper.rfind("LPT", 0) == 0) && upper[3] >= '0' &&
         upper[3] <= '9';
}

// The path in canonical letter case: paths a case-insensitive file system
// would give one file have the same key.
std::string caseKey(const std::string& path) {
  std::string out;
  out.reserve(path.size());
  size_t i = 0;
  while (i < path.size()) text::appendUtf8(out, text::jsCanonicalCase(text::nextCodePoint(path, i)));
  return out;
}

}  // namespace

std::string safeFileName(const std::string& input) {
  std::string out;
  size_t pos = 0;
  bool inSpace = false;
  while (pos < input.size()) {
    char32_t c = text::nextCodePoint(input, pos);
    if (c == '\\' || c == '/' || c == ':' || c == '*' || c == '?' || c == '"' || c == '<' || c == '>' || c == '|')
      continue;
    // White space first: tabs and line breaks are controls that become "_".
    if (text::isJsSpace(c)) {
      // inSpace stays set while forbidden characters are dropped, so "a / b" becomes "a_b" and not
      // "a__b".
      if (!inSpace) out.push_back('_');
      inSpace = true;
      continue;
    }
    if (isHiddenOrControl(c)) continue;
    inSpace = false;
    text::appendUtf8(out, c);
  }
  // The cut comes before the dots are trimmed, because cutting can itself leave a dot at the end.
  out = xlsx::firstCodePoints(out, kSafeFileNameChars);
  // Leading dots hide a file on Unix; Windows drops trailing ones.
  const size_t first = out.find_first_not_of('.');
  out = first == std::string::npos ? "" : out.substr(first, out.find_last_not_of('.') - first + 1);
  // The underscore goes before the first dot, or at the end when there is none: "nul.csv" becomes
  // "nul_.csv".
  if (isWindowsDeviceName(out)) out.insert(std::min(out.find('.'), out.size()), "_");
  return out.empty() ? "미지정" : out;
}

std::string withoutExtension(const std::string& fileName) {
  size_t dot = fileName.rfind('.');
  size_t slash = fileName.find_last_of("/\\");
  // A leading dot, or a dot inside a folder name, starts no extension: ".env" and "v1.2/list" come
  // back unchanged.
  if (dot == std::string::npos || dot == 0 || (slash != std::string::npos && dot < slash)) return fileName;
  return fileName.substr(0, dot);
}

std::string exportTitle(const std::string& fileName, const std::string& seasonName) {
  std::string season = text::jsTrim(seasonName);
  return season.empty() ? withoutExtension(fileName) : season;
}

std::string zipName(const std::string& fileName, const std::string& seasonName) {
  std::string season = text::jsTrim(seasonName);
  return "정산_" + (season.empty() ? withoutExtension(fileName) : safeFileName(season)) + ".zip";
}

std::string documentNumber(const std::string& madeOn, int running) {
  std::string yymm = "0000";
  bool date = madeOn.size() == 10 && madeOn[4] == '-' && madeOn[7] == '-' &&
              std::all_of(madeOn.begin(), madeOn.begin() + 4, ::isdigit) && isdigit(madeOn[5]) &&
              isdigit(madeOn[6]) && isdigit(madeOn[8]) && isdigit(madeOn[9]);
  // "2025-03-14" gives "2503".
  if (date) yymm = madeOn.substr(2, 2) + madeOn.substr(5, 2);
  std::string n = std::to_string(running);
  // 7 becomes "0007"; a number of five digits keeps its full length.
  if (n.size() < 4) n.insert(0, 4 - n.size(), '0');
  return "정산-" + yymm + "-" + n;
}

// The position in keys_ is the number, so keys may only be appended; removing or sorting them
// would renumber documents already named.
void DocumentNumbers::assign(const std::string& key) {
  if (std::find(keys_.begin(), keys_.end(), key) == keys_.end()) keys_.push_back(key);
}

std::string DocumentNumbers::of(const std::string& key) const {
  auto it = std::find(keys_.begin(), keys_.end(), key);
  if (it == keys_.end()) return "";
  return documentNumber(madeOn_, int(it - keys_.begin()) + 1);
}

std::string UsedPaths::claim(const std::string& path) {
  // insert tests and records the key in one step, so a path that is returned is already taken for
  // the next call.
  if (folded_.insert(caseKey(path)).second) return path;
  size_t slash = path.rfind('/');
  size_t dot = path.rfind('.');
  bool hasExt = dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
  std::string stem = hasExt ? path.substr(0, dot) : path;
  std::string ext = hasExt ? path.substr(dot) : "";
  for (int n = 2;; ++n) {
    // Candidates are checked like given paths: after "a.csv" and "a (2).csv", a second "a.csv"
    // becomes "a (3).csv".
    std::string candidate = stem + " (" + std::to_string(n) + ")" + ext;
    if (folded_.insert(caseKey(candidate)).second) return candidate;
  }
}

}  // namespace tb::outputs
