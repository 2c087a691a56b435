// Text made safe for the workbook's XML parts: characters XML 1.0 cannot
// hold are removed, markup characters escaped, and the spreadsheet's own
// "_xHHHH_" escape neutralised so user text reads back unchanged.
#pragma once
#include <string>
#include <string_view>

namespace tb::xlsx {

// A cell holds at most this many UTF-16 units; longer text is cut.
inline constexpr size_t kMaxCellTextUnits = 32767;

// Only the characters XML 1.0 allows (tab, line feed, carriage return, U+0020 and up
// except U+FFFE/U+FFFF); malformed UTF-8 is dropped.
std::string xmlSafe(std::string_view s);

// Escapes & < > " for element text and attribute values (input must be xmlSafe).
void appendEscaped(std::string& out, std::string_view s);
std::string escaped(std::string_view s);

// Cell text as written in a string item: safe, escaped, "_x" sequences
// guarded, cut to the cell limit.
std::string cellText(std::string_view s);

}  // namespace tb::xlsx
