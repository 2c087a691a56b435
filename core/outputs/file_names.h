// Names of the files the program writes: safe file names, the export title,
// the archive name, document numbers, and " (n)" for paths already used.
#pragma once
#include <string>
#include <unordered_set>
#include <vector>

namespace tb::outputs {

inline constexpr size_t kSafeFileNameChars = 36;

// \ / : * ? " < > |, control and invisible direction or zero-width
// characters removed, white space runs → "_", cut to 36 characters, dots
// trimmed from both ends, "_" after a Windows device name (CON → CON_),
// "미지정" when empty.
std::string safeFileName(const std::string& text);

// The name without its last extension ("후원내역.csv" → "후원내역").
std::string withoutExtension(const std::string& fileName);

// The season name when set, else the file name without its extension.
std::string exportTitle(const std::string& fileName, const std::string& seasonName);
// "정산_{safe season}.zip", else "정산_{file name without extension}.zip".
std::string zipName(const std::string& fileName, const std::string& seasonName);

// "정산-{YYMM}-{NNNN}"; YYMM is "0000" when madeOn is not a date.
std::string documentNumber(const std::string& madeOn, int running);

// Assigns running numbers to keys in order; a key already numbered keeps its number.
class DocumentNumbers {
 public:
  explicit DocumentNumbers(std::string madeOn) : madeOn_(std::move(madeOn)) {}
  void assign(const std::string& key);
  // "" when the key has no number.
  std::string of(const std::string& key) const;

 private:
  std::string madeOn_;
  std::vector<std::string> keys_;
};

// The paths of one bundle, compared as a case-insensitive file system would
// (Windows, macOS), each looked up at once however many the bundle holds.
class UsedPaths {
 public:
  // path unchanged when unused (letter case aside), else " (2)", " (3)" …
  // before its extension; the path given is used from then on.
  std::string claim(const std::string& path);

 private:
  std::unordered_set<std::string> folded_;  // each path in canonical letter case
};

}  // namespace tb::outputs
