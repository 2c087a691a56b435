// Worksheet names a spreadsheet program accepts: at most 31 characters, none
// of : \ / ? * [ ], no apostrophe at either end, unique regardless of case.
#pragma once
#include <string>
#include <vector>

namespace tb::xlsx {

inline constexpr size_t kMaxSheetNameChars = 31;

// name made valid, then " (2)", " (3)" … until no name in `used` matches it
// without regard to case; the base is cut so the whole stays within maxChars.
std::string uniqueSheetName(const std::string& name, const std::vector<std::string>& used,
                            size_t maxChars = kMaxSheetNameChars, const std::string& fallback = "Sheet");

// Cuts to at most n code points.
std::string firstCodePoints(const std::string& s, size_t n);

}  // namespace tb::xlsx
