// The native open and save dialogs, or scripted answers when the
// environment gives TB_SCRIPTED_DIALOGS (tests): then no dialog is shown.
#pragma once
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <functional>
#include <optional>

#include "core/base/json.h"
#include "host/bridge_requests.h"
#include "host/scripted_dialogs.h"

namespace tb::host {

class FileDialogs {
 public:
  using Done = std::function<void(DialogAnswer)>;

  FileDialogs(GtkWindow* parent, std::optional<ScriptedDialogs> scripted);
  void chooseFilesToOpen(const FileDialogSpec& spec, Done done);
  void choosePathToSave(const FileDialogSpec& spec, Done done);
  // The system's print dialog for the page; scripted runs only record it.
  // False when printing was cancelled.
  bool printPage(WebKitWebView* view);
  // One dialog at a time: a second request while one is open is refused.
  bool busy() const { return busy_; }
  // Every dialog asked for in this run, for test reports.
  const Json& asked() const { return asked_; }

 private:
  void run(const char* kind, const FileDialogSpec& spec, Done done);

  GtkWindow* parent_;
  std::optional<ScriptedDialogs> scripted_;
  bool busy_ = false;
  Json asked_ = Json::array();
};

}  // namespace tb::host
