// Passwords typed by people: the length rule, and the forms tried as key
// material. Keys come from the NFC form, so a Hangul password typed on a
// system that sends decomposed jamo gives the same key; files sealed from
// the typed bytes before that keep opening through the raw form.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace tb::cloud {

inline constexpr size_t kMinPasswordChars = 10;

// At least kMinPasswordChars characters (code points, after NFC).
bool passwordLongEnough(std::string_view typed);
// "10자 이상으로 정해 주세요", the password form's warning.
std::string passwordTooShortText();

// The NFC form first, then the typed bytes when they differ: sealing uses
// the first, opening tries each in turn.
std::vector<std::string> passwordForms(std::string_view typed);

}  // namespace tb::cloud
