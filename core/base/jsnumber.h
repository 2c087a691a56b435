// Numbers written and read the way JavaScript does (String(x), Number(text)),
// so both builds and the interface show the same digits.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace tb {

// String(x): shortest round-trip digits, plain notation from 1e-6 up to 1e21.
std::string jsNumberString(double x);

// Number(text) for decimal text: surrounding white space allowed, empty → 0,
// anything unreadable → nullopt (JavaScript's NaN).
std::optional<double> jsParseNumber(std::string_view text);

}  // namespace tb
