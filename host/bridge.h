// The native side of the page's bridge: answers {op: …} messages posted to
// window.webkit.messageHandlers.tallybird with a promise reply.
#pragma once
#include <webkit2/webkit2.h>

#include <memory>

#include "host/file_dialogs.h"
#include "host/file_grants.h"
#include "host/vault_keyring.h"

namespace tb::host {

struct PendingReply;

inline constexpr const char* kBridgeName = "tallybird";

class Bridge {
 public:
  Bridge(WebKitUserContentManager* contents, FileDialogs& dialogs, FileGrants& grants);

  // The view whose page prints; set once the view exists.
  void setView(WebKitWebView* view) { view_ = view; }

  // {name, token, size} for each readable path, in the given order.
  Json grantPickedFiles(const std::vector<std::string>& paths);

 private:
  static gboolean onMessage(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply,
                            gpointer self);
  void handle(const Json& message, JSCContext* context, WebKitScriptMessageReply* reply);
  void answerVaultKey(const VaultKeyRequest& request, std::shared_ptr<PendingReply> pending);

  FileDialogs& dialogs_;
  FileGrants& grants_;
  VaultKeyring keys_;
  WebKitWebView* view_ = nullptr;
};

// Hands an http, https, mailto or tel address to the system's default handler.
bool openOutside(const std::string& url);

}  // namespace tb::host
