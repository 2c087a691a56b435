// Text fields of the CSV files we write, guarded so that a spreadsheet
// program opening the file does not run donor or payee text as a formula.
#pragma once
#include <string>
#include <string_view>

namespace tb::outputs {

// Text starting with = + - @ (or a tab or carriage return, which some programs
// skip before reading a formula) gets a leading apostrophe, which the
// spreadsheet shows as plain text. Our own numbers are never passed here.
std::string spreadsheetSafeText(std::string_view text);

// A text field: guarded, then quoted when it holds a comma, quote or line break.
std::string csvTextField(std::string_view text);
// A number we wrote ourselves: plain digits, a leading "-" stays a number.
std::string csvNumberField(int64_t value);

}  // namespace tb::outputs
