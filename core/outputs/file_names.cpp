#include "core/outputs/file_names.h"

#include <algorithm>

#include "core/text/unicode.h"
#include "core/text/utf8.h"
#include "core/xlsx/sheet_names.h"

namespace tb::outputs {

std::string safeFileName(const std::string& input) {
  std::string out;
  size_t pos = 0;
  bool inSpace = false;
  while (pos < input.size()) {
    char32_t c = text::nextCodePoint(input, pos);
    if (c == '\\' || c == '/' || c == ':' || c == '*' || c == '?' || c == '"' || c == '<' || c == '>' || c == '|')
      continue;
    if (text::isJsSpace(c)) {
      if (!inSpace) out.push_back('_');
      inSpace = true;
      continue;
    }
    inSpace = false;
    text::appendUtf8(out, c);
  }
  out = xlsx::firstCodePoints(out, kSafeFileNameChars);
  return out.empty() ? "미지정" : out;
}

std::string withoutExtension(const std::string& fileName) {
  size_t dot = fileName.rfind('.');
  size_t slash = fileName.find_last_of("/\\");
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
  if (date) yymm = madeOn.substr(2, 2) + madeOn.substr(5, 2);
  std::string n = std::to_string(running);
  if (n.size() < 4) n.insert(0, 4 - n.size(), '0');
  return "정산-" + yymm + "-" + n;
}

void DocumentNumbers::assign(const std::string& key) {
  if (std::find(keys_.begin(), keys_.end(), key) == keys_.end()) keys_.push_back(key);
}

std::string DocumentNumbers::of(const std::string& key) const {
  auto it = std::find(keys_.begin(), keys_.end(), key);
  if (it == keys_.end()) return "";
  return documentNumber(madeOn_, int(it - keys_.begin()) + 1);
}

std::string uniquePath(const std::string& path, const std::vector<std::string>& used) {
  auto taken = [&](const std::string& p) { return std::find(used.begin(), used.end(), p) != used.end(); };
  if (!taken(path)) return path;
  size_t slash = path.rfind('/');
  size_t dot = path.rfind('.');
  bool hasExt = dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
  std::string stem = hasExt ? path.substr(0, dot) : path;
  std::string ext = hasExt ? path.substr(dot) : "";
  for (int n = 2;; ++n) {
    std::string candidate = stem + " (" + std::to_string(n) + ")" + ext;
    if (!taken(candidate)) return candidate;
  }
}

}  // namespace tb::outputs
