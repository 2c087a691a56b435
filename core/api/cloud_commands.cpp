// The settings file's JSON and the password forms, for the page: it seals
// and opens with WebCrypto, and leaves the file's shape and wording here.
#include "core/api/cloud_commands.h"

#include "core/api/api.h"
#include "core/cloud/encoding.h"
#include "core/cloud/password.h"
#include "core/cloud/codes.h"
#include "core/cloud/settings_file.h"
#include "core/cloud/vault_bundle.h"
#include "core/cloud/vault_record.h"

namespace tb::api {

namespace {

// The vault record's formats for the page, which unwraps and seals with
// WebCrypto: the recovery key's text, typed codes, the descriptor check and
// the content's bundle.
void addVaultCommands(std::vector<Command>& out) {
  // {random: base64 of 20 bytes} → the recovery key in groups of four.
  out.push_back({"cloud.recoveryKey", [](const Json& a, std::span<const uint8_t>) -> Result<Reply> {
                   const auto bytes = cloud::fromBase64(a.value("random", std::string()));
                   if (!bytes || bytes->size() != cloud::kRecoveryKeyBytes) return fail("random must be 20 bytes");
                   return Reply{Json(cloud::recoveryKey(*bytes)), {}};
                 }});
  // {typed} → the code as its key material is made from.
  out.push_back({"cloud.normaliseCode", [](const Json& a, std::span<const uint8_t>) -> Result<Reply> {
                   return Reply{Json(cloud::normaliseCode(a.value("typed", std::string()))), {}};
                 }});
  // {record} → its descriptor once acceptable.
  out.push_back({"cloud.vaultKdf", [](const Json& a, std::span<const uint8_t>) -> Result<Reply> {
                   auto kdf = cloud::vaultKdf(a.value("record", Json::object()));
                   if (!kdf) return fail(kdf.error());
                   return Reply{cloud::kdfJson(*kdf), {}};
                 }});
  // {format, plain} → {bundle, meta, payout}: the opened content, checked, with
  // the bundle in this build's own form so it compares with the page's books.
  out.push_back({"cloud.openedVault", [](const Json& a, std::span<const uint8_t>) -> Result<Reply> {
                   auto books = cloud::openedVaultBooks(a.contains("format") ? a["format"] : Json(),
                                                        a.value("plain", std::string()));
                   if (!books) return fail(books.error());
                   return Reply{Json{{"bundle", cloud::workspaceBundleText(*books)},
                                     {"meta", cloud::workspaceMetaJson(books->meta)},
                                     {"payout", books->payout}},
                                {}};
                 }});
}

}  // namespace

void addCloudCommands(std::vector<Command>& out) {
  // The forms of a typed password to derive keys from, NFC first.
  out.push_back({"cloud.passwordForms", [](const Json& a, std::span<const uint8_t>) -> Result<Reply> {
                   const auto password = a.value("password", std::string());
                   Json forms = Json::array();
                   for (auto& form : cloud::passwordForms(password)) forms.push_back(std::move(form));
                   const bool longEnough = cloud::passwordLongEnough(password);
                   Json reply = {{"forms", std::move(forms)}, {"longEnough", longEnough}};
                   if (!longEnough) reply["warning"] = cloud::passwordTooShortText();
                   return Reply{std::move(reply), {}};
                 }});
  // {bundle, kdf, ciphertext, madeAt, today} → {name, text}: the file around
  // a bundle the page sealed.
  out.push_back({"cloud.settingsFile", [](const Json& a, std::span<const uint8_t>) -> Result<Reply> {
                   auto kdf = cloud::readKdf(a.value("kdf", Json::object()));
                   if (!kdf) return fail(kdf.error());
                   auto count = cloud::bundleWorkspaceCount(a.value("bundle", std::string()));
                   if (!count) return fail(count.error());
                   const cloud::PasswordSealed sealed{*kdf, a.value("ciphertext", std::string())};
                   Json reply = {{"name", cloud::settingsFileName(a.value("today", std::string()))},
                                 {"text", cloud::settingsFileText(sealed, a.value("madeAt", std::string()), *count)}};
                   return Reply{std::move(reply), {}};
                 }});
  // {text} → the fields the page opens: {madeAt, workspaces, kdf, ciphertext}.
  out.push_back({"cloud.readSettingsFile", [](const Json& a, std::span<const uint8_t>) -> Result<Reply> {
                   auto file = cloud::readSettingsFile(a.value("text", std::string()));
                   if (!file) return fail(file.error());
                   Json reply = {{"madeAt", file->madeAt},
                                 {"workspaces", file->workspaces},
                                 {"kdf", cloud::kdfJson(file->kdf)},
                                 {"ciphertext", file->ciphertext},
                                 {"wrongPassword", "비밀번호가 맞지 않아요"}};
                   return Reply{std::move(reply), {}};
                 }});
  // {name, text} → {count, label}: what a chosen file says it holds, before its password.
  out.push_back({"cloud.settingsFileChosen", [](const Json& a, std::span<const uint8_t>) -> Result<Reply> {
                   const auto name = a.value("name", std::string());
                   auto count = cloud::announcedWorkspaces(name, a.value("text", std::string()));
                   if (!count) return fail(count.error());
                   Json reply = {{"count", *count}, {"label", name + " · 작업공간 " + std::to_string(*count) + "개"}};
                   return Reply{std::move(reply), {}};
                 }});
  // {plain} → the opened bundle text, once it reads as a bundle.
  out.push_back({"cloud.openedSettings", [](const Json& a, std::span<const uint8_t>) -> Result<Reply> {
                   auto bundle = cloud::checkOpenedBundle(a.value("plain", std::string()));
                   if (!bundle) return fail(bundle.error());
                   return Reply{Json(std::move(bundle.value())), {}};
                 }});

  addVaultCommands(out);
}

}  // namespace tb::api
