/*
 * Applies NFC before counting or comparing, so composed and decomposed Hangul count alike.
 */
#include "core/cloud/password.h"

#include "core/text/unicode.h"

namespace tb::cloud {

bool passwordLongEnough(std::string_view typed) { return text::codePointCount(text::nfc(typed)) >= kMinPasswordChars; }

std::string passwordTooShortText() { return std::to_string(kMinPasswordChars) + "자 이상으로 정해 주세요"; }

std::vector<std::string> passwordForms(std::string_view typed) {
  std::vector<std::string> forms{text::nfc(typed)};
  // Text already in NFC gives one form, which spares opening a second key derivation.
  if (forms.front() != typed) forms.emplace_back(typed);
  return forms;
}

}  // namespace tb::cloud
