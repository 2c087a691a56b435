/*
 * Receives the page's messages, runs the requested host action and settles the page's promise.
 * onMessage turns the JavaScript value into Json, and handle reads it into a typed request and
 * branches on it; printing and outside links answer at once, while file dialogs and the keyring
 * answer from callbacks. Those callbacks share one PendingReply, whose last copy releases the
 * WebKit references. Full paths stay on this side: the page gets tokens that the scheme's bridge
 * routes redeem. The Bridge must outlive its signal and dialog callbacks, since they hold a plain
 * this.
 */
#include "host/bridge.h"

#include <glib/gstdio.h>

#include <memory>

#include "host/navigation_rules.h"

namespace tb::host {

// A reply kept until a dialog answers; holds its own references.
struct PendingReply {
  JSCContext* context;
  WebKitScriptMessageReply* reply;
  PendingReply(JSCContext* c, WebKitScriptMessageReply* r)
      : context(JSC_CONTEXT(g_object_ref(c))), reply(webkit_script_message_reply_ref(r)) {}
  ~PendingReply() {
    webkit_script_message_reply_unref(reply);
    g_object_unref(context);
  }
  void value(const Json& json) {
    JSCValue* v = json.is_null() ? jsc_value_new_null(context) : jsc_value_new_from_json(context, json.dump().c_str());
    webkit_script_message_reply_return_value(reply, v);
    g_object_unref(v);
  }
  void error(const std::string& text) { webkit_script_message_reply_return_error_message(reply, text.c_str()); }
};

// False covers both a refused address and a failed launch; the page gets it as a resolved value,
// not as an error.
bool openOutside(const std::string& url) {
  if (!isExternalUrl(url)) return false;
  GError* error = nullptr;
  gboolean ok = g_app_info_launch_default_for_uri(url.c_str(), nullptr, &error);
  if (error) {
    g_printerr("Tallybird: 주소를 열지 못했어요: %s (%s)\n", url.c_str(), error->message);
    g_error_free(error);
  }
  return ok;
}

Bridge::Bridge(WebKitUserContentManager* contents, FileDialogs& dialogs, FileGrants& grants)
    : dialogs_(dialogs), grants_(grants) {
  webkit_user_content_manager_register_script_message_handler_with_reply(contents, kBridgeName, nullptr);
  std::string signal = std::string("script-message-with-reply-received::") + kBridgeName;
  g_signal_connect(contents, signal.c_str(), G_CALLBACK(onMessage), this);
}

gboolean Bridge::onMessage(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply,
                           gpointer self) {
  char* text = jsc_value_to_json(message, 0);
  // Parsing without exceptions gives a discarded value for bad text, and a message with no JSON
  // form becomes null; readBridgeRequest refuses both as non-objects.
  Json parsed = text ? Json::parse(text, nullptr, false) : Json();
  g_free(text);
  static_cast<Bridge*>(self)->handle(parsed, jsc_value_get_context(message), reply);
  return TRUE;
}

// Answers {keeper} ("keyring", or "memory" when the key lasts only for this
// run), with {key} (base64, or null) for a get.
void Bridge::answerVaultKey(const VaultKeyRequest& request, std::shared_ptr<PendingReply> pending) {
  using Action = VaultKeyRequest::Action;
  // The captured copy of pending keeps the reply alive until the keyring calls back.
  auto stored = [pending](KeyKeeper keeper) { pending->value(Json{{"keeper", keeperName(keeper)}}); };
  switch (request.action) {
    case Action::Get:
      return keys_.get(request.member, [pending](std::optional<std::string> key, KeyKeeper keeper) {
        pending->value(Json{{"key", key ? Json(*key) : Json()}, {"keeper", keeperName(keeper)}});
      });
    case Action::Put:
      return keys_.put(request.member, request.key, stored);
    case Action::Remove:
      return keys_.remove(request.member, stored);
    case Action::Clear:
      return keys_.clear(stored);
  }
}

Json Bridge::grantPickedFiles(const std::vector<std::string>& paths) {
  Json files = Json::array();
  for (const auto& path : paths) {
    GStatBuf st;
    // Folders, vanished files and devices are skipped without a token, so the result may be
    // shorter than paths.
    if (g_stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    files.push_back({{"name", fileNameOf(path)}, {"token", grants_.grantRead(path)}, {"size", static_cast<int64_t>(st.st_size)}});
  }
  return files;
}

void Bridge::handle(const Json& message, JSCContext* context, WebKitScriptMessageReply* reply) {
  // Shared because std::function needs copyable captures and the reply must outlive this call.
  auto pending = std::make_shared<PendingReply>(context, reply);
  auto request = readBridgeRequest(message);
  if (!request) return pending->error(request.error());

  if (auto* external = std::get_if<OpenExternalRequest>(&*request)) return pending->value(openOutside(external->url));
  if (auto* key = std::get_if<VaultKeyRequest>(&*request)) return answerVaultKey(*key, pending);

  // Links and vault keys have already returned above, so they still work while a dialog is open.
  if (dialogs_.busy()) return pending->error("이미 파일 창이 열려 있어요.");
  if (std::holds_alternative<PrintRequest>(*request)) {
    if (!view_) return pending->error("인쇄할 화면이 아직 없어요.");
    return pending->value(dialogs_.printPage(view_));
  }
  if (std::holds_alternative<OpenFilesRequest>(*request)) {
    dialogs_.chooseFilesToOpen(donationOpenDialog(), [this, pending](DialogAnswer answer) {
      // Cancelling resolves with null; a choice that holds no regular file at all is an error.
      if (answer.cancelled) return pending->value(nullptr);
      Json files = grantPickedFiles(answer.paths);
      if (files.empty()) return pending->error("고른 파일을 읽을 수 없어요.");
      pending->value(files);
    });
    return;
  }
  const auto& save = std::get<SaveFileRequest>(*request);
  dialogs_.choosePathToSave(save.dialog, [this, pending](DialogAnswer answer) {
    if (answer.cancelled) return pending->value(nullptr);
    // front() needs a path: onNativeResponse reports an accepted dialog without one as cancelled.
    pending->value(Json{{"token", grants_.grantWrite(answer.paths.front())}});
  });
}

}  // namespace tb::host
