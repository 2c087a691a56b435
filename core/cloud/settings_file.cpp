/*
 * Writes and reads the password-locked file that carries a workspace bundle between machines.
 * Sealing checks the password and the bundle, encrypts the bundle text and wraps it in JSON with
 * its key descriptor. Opening goes the other way: the JSON fields are checked, the ciphertext is
 * decrypted, and the plain text must again parse as a bundle. The JSON half needs no cryptography,
 * so a file can be examined before any password is asked for. Failures come back as Korean
 * sentences ready to show.
 */
#include "core/cloud/settings_file.h"

#include "core/base/json.h"
#include "core/cloud/crypto.h"
#include "core/cloud/encoding.h"
#include "core/cloud/fail_text.h"
#include "core/cloud/password.h"
#include "core/cloud/workspaces.h"

namespace tb::cloud {
namespace {

constexpr std::string_view kNotSettings = "Tallybird 설정 파일이 아니에요";
constexpr std::string_view kCannotRead = "파일을 읽지 못했어요.";
constexpr std::string_view kWrongPassword = "비밀번호가 맞지 않아요";

// A missing field, or one that is not a string, counts as a mismatch.
bool isText(const Json& o, const char* field, std::string_view value) {
  auto it = o.find(field);
  return it != o.end() && it->is_string() && it->get<std::string>() == value;
}

// Text that stops inside the JSON of one of our files: cut short in a copy
// or a download, rather than another program's file.
bool cutShort(std::string_view text, const Json::parse_error& e) {
  // The parser reports the byte where it stopped. Text that ends too early stops at or past its
  // end, while a syntax error in the middle gives a smaller position and is treated as a foreign
  // file.
  return e.byte >= text.size() && text.find("\"tallybird\"") != std::string_view::npos;
}

}  // namespace

std::string settingsFileName(std::string_view today) { return "정산설정_" + std::string(today) + ".json"; }

std::string settingsFileText(const PasswordSealed& sealed, std::string_view madeAt, int64_t workspaces) {
  Json file = {{"app", "tallybird"},       {"type", "settings"},        {"v", 1},
               {"madeAt", madeAt},         {"workspaces", workspaces},  {"kdf", kdfJson(sealed.kdf)},
               {"ciphertext", sealed.ciphertext}};
  return file.dump(2) + "\n";
}

Result<SettingsFile> readSettingsFile(std::string_view text) {
  Json file;
  try {
    file = Json::parse(text);
  } catch (const Json::parse_error& e) {
    if (cutShort(text, e)) return fail(failText(kCannotRead, "파일이 중간에 끊겼어요"));
    return fail(std::string(kNotSettings));
  } catch (const Json::exception&) {  // a number past any double (1e999): no file of ours
    return fail(std::string(kNotSettings));
  }
  // Identity is settled before the finer checks, so another program's JSON gets the "not a
  // settings file" answer rather than a complaint about its descriptor or ciphertext.
  if (!file.is_object() || !isText(file, "app", "tallybird") || !isText(file, "type", "settings"))
    return fail(std::string(kNotSettings));
  const auto kdf = file.find("kdf"), ciphertext = file.find("ciphertext"), workspaces = file.find("workspaces");
  if (kdf == file.end() || !kdf->is_object() || ciphertext == file.end() || !ciphertext->is_string() ||
      workspaces == file.end() || !workspaces->is_number())
    return fail(std::string(kNotSettings));
  auto descriptor = readKdf(*kdf);
  if (!descriptor) return fail(failText(kCannotRead, descriptor.error()));
  SettingsFile out;
  out.kdf = std::move(descriptor.value());
  out.ciphertext = ciphertext->get<std::string>();
  // Decoded only to test it; the result keeps the Base64 text. An IV of 12 bytes and a tag of 16
  // make 28 the least a box can have, which is what an empty text would seal to.
  const auto box = fromBase64(out.ciphertext);
  if (!box || box->size() < kIvBytes + kTagBytes) return fail(failText(kCannotRead, "암호문이 망가졌어요"));
  // A fractional number such as 2.5 is read as 0 here instead of refusing the file.
  out.workspaces = workspaces->is_number_integer() ? workspaces->get<int64_t>() : 0;
  if (auto made = file.find("madeAt"); made != file.end() && made->is_string()) out.madeAt = made->get<std::string>();
  return out;
}

Result<int64_t> announcedWorkspaces(std::string_view fileName, std::string_view text) {
  // With exceptions turned off, a failed parse yields a discarded value. Only then is the full
  // reader asked for its reason, and any reason other than the general one is passed on with the
  // file name in front.
  const Json file = Json::parse(text, nullptr, false);
  const std::string named = std::string(fileName) + ": ";
  // One of our files cut short says so, rather than that it is another program's.
  if (file.is_discarded())
    if (auto read = readSettingsFile(text); !read && read.error() != kNotSettings) return fail(named + read.error());
  const auto count = file.is_object() ? file.find("workspaces") : file.end();
  if (!file.is_object() || !isText(file, "app", "tallybird") || count == file.end() || !count->is_number())
    return fail(named + std::string(kNotSettings));
  return count->is_number_integer() ? count->get<int64_t>() : static_cast<int64_t>(count->get<double>());
}

Result<int64_t> bundleWorkspaceCount(std::string_view bundleText) {
  auto books = parseWorkspaceBundle(bundleText);
  if (!books) return fail(books.error());
  return static_cast<int64_t>(books->meta.list.size());
}

// The text is handed back unchanged; only a bundle that fails to parse replaces it with an error.
Result<std::string> checkOpenedBundle(std::string plain) {
  if (auto count = bundleWorkspaceCount(plain); !count) return fail(failText(kCannotRead, count.error()));
  return plain;
}

Result<std::string> sealSettingsFile(std::string_view bundleText, std::string_view password, std::string_view madeAt,
                                     const SettingsRandom& random, int64_t iterations) {
  // Both cheap checks run before the deliberately slow key derivation, so a short password or an
  // unreadable bundle is refused at once.
  if (!passwordLongEnough(password)) return fail(passwordTooShortText());
  auto count = bundleWorkspaceCount(bundleText);
  if (!count) return fail(count.error());
  // The salt and IV must be new for each file: AES-GCM loses its protection when one key meets the
  // same IV twice.
  const auto sealed = sealWithPassword(bundleText, password, freshKdf(random.salt, iterations), random.iv);
  return settingsFileText(sealed, madeAt, *count);
}

// Failures are told apart by stage: an unreadable file, then a box that no form of the password
// opens, then plain text that decrypts but is no bundle.
Result<std::string> openSettingsFile(std::string_view fileText, std::string_view password) {
  auto file = readSettingsFile(fileText);
  if (!file) return fail(file.error());
  auto plain = openWithPassword(file->kdf, file->ciphertext, password);
  if (!plain) return fail(std::string(kWrongPassword));
  return checkOpenedBundle(std::move(*plain));
}

}  // namespace tb::cloud
