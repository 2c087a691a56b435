// The password-locked settings file read from arbitrary text: never crashes,
// and a file it accepts, written again from the fields it read, reads back
// to the same fields.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/cloud/settings_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  (void)tb::cloud::checkOpenedBundle(std::string(text));
  const auto file = tb::cloud::readSettingsFile(text);
  if (!file) {
    if (file.error().empty()) std::abort();
    return 0;
  }
  const tb::cloud::PasswordSealed sealed{file->kdf, file->ciphertext};
  const auto again = tb::cloud::readSettingsFile(tb::cloud::settingsFileText(sealed, file->madeAt, file->workspaces));
  if (!again || again->ciphertext != file->ciphertext || again->madeAt != file->madeAt ||
      again->workspaces != file->workspaces || tb::cloud::kdfJson(again->kdf) != tb::cloud::kdfJson(file->kdf))
    std::abort();
  return 0;
}
