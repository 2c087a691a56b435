// Small text normalisations the engine compares by: NFKC, trimming, lower
// case and whitespace removal, on code points with JavaScript's notion of space.
#pragma once
#include <string>
#include <string_view>

namespace tb::engine {

std::string trimmed(std::string_view s);                 // JS trim()
std::string withoutSpaces(std::string_view s);           // every JS white space removed
std::string foldedKey(std::string_view s);               // NFKC, lower case, no white space
bool isBlank(std::string_view s);

inline constexpr size_t kKeyMemoLimit = 4096;
// make(s), remembered per function for texts seen before.
std::string remembered(std::string_view s, std::string (*make)(std::string_view));

}  // namespace tb::engine
