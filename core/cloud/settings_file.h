// The password-locked settings file "정산설정_{date}.json": the workspace
// bundle sealed under a password of its own, moved between machines and
// accounts. Reading and writing the file's JSON works in every build;
// sealing and opening need the native crypto (the page uses WebCrypto).
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "core/base/result.h"
#include "core/cloud/password_sealed.h"

namespace tb::cloud {

struct SettingsFile {
  std::string madeAt;
  int64_t workspaces = 0;
  KdfDescriptor kdf;
  std::string ciphertext;
};

// "정산설정_{today}.json", today as YYYY-MM-DD.
std::string settingsFileName(std::string_view today);

// The file's JSON, fields in the order app, type, v, madeAt, workspaces,
// kdf, ciphertext.
std::string settingsFileText(const PasswordSealed& sealed, std::string_view madeAt, int64_t workspaces);

// The fields of a settings file, or why it cannot be one: not a settings
// file, cut short, an unacceptable descriptor, a damaged ciphertext.
Result<SettingsFile> readSettingsFile(std::string_view text);

// The workspace count a chosen file announces, before any password: JSON
// whose app is "tallybird" and whose workspaces is a number; otherwise
// "{file name}: Tallybird 설정 파일이 아니에요" (one of ours cut short says so).
Result<int64_t> announcedWorkspaces(std::string_view fileName, std::string_view text);

// The number of workspaces a bundle text holds (a version 1 bundle holds one).
Result<int64_t> bundleWorkspaceCount(std::string_view bundleText);

// What an opened file's plain text must be before it is handed on.
Result<std::string> checkOpenedBundle(std::string plain);

// Native: the whole file for a bundle text, and the bundle text of a file.
struct SettingsRandom {
  std::string salt;  // 16 bytes
  std::string iv;    // 12 bytes
};
Result<std::string> sealSettingsFile(std::string_view bundleText, std::string_view password, std::string_view madeAt,
                                     const SettingsRandom& random, int64_t iterations = kVaultIterations);
Result<std::string> openSettingsFile(std::string_view fileText, std::string_view password);

}  // namespace tb::cloud
