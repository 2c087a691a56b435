// Worksheet names a spreadsheet program accepts: at most 31 characters, none
// of : \ / ? * [ ], no apostrophe at either end, unique regardless of case.
#pragma once
#include <initializer_list>
#include <string>
#include <unordered_set>
#include <vector>

namespace tb::xlsx {

inline constexpr size_t kMaxSheetNameChars = 31;

// Sheet names given so far, compared without regard to case: each lowered
// once, so a workbook of thousands of sheets does not lower every earlier
// name again for each new one.
class UsedSheetNames {
 public:
  UsedSheetNames() = default;
  UsedSheetNames(std::initializer_list<std::string> names) { for (const auto& n : names) add(n); }
  explicit UsedSheetNames(const std::vector<std::string>& names) { for (const auto& n : names) add(n); }
  void add(const std::string& name);
  bool contains(const std::string& name) const;

 private:
  std::unordered_set<std::string> lowered_;
};

// name made valid, then " (2)", " (3)" … until no name in `used` matches it
// without regard to case; the base is cut so the whole stays within maxChars.
std::string uniqueSheetName(const std::string& name, const UsedSheetNames& used, size_t maxChars = kMaxSheetNameChars,
                            const std::string& fallback = "Sheet");
std::string uniqueSheetName(const std::string& name, const std::vector<std::string>& used,
                            size_t maxChars = kMaxSheetNameChars, const std::string& fallback = "Sheet");

// Cuts to at most n code points.
std::string firstCodePoints(const std::string& s, size_t n);

}  // namespace tb::xlsx
