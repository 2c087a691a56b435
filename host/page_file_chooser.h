// The page's own file fields (<input type=file>): WebKit would open a chooser
// of its own, so the host answers with its open dialog instead (native, or the
// scripted answers under tests), keeping the field's single or multiple choice
// and its accepted types.
#pragma once
#include <webkit2/webkit2.h>

#include <string>
#include <vector>

#include "host/file_dialogs.h"

namespace tb::host {

// The open dialog for a file field accepting `mimeTypes` (none: any file).
FileDialogSpec pageFileFieldDialog(bool multiple, std::vector<std::string> mimeTypes);

class PageFileChooser {
 public:
  PageFileChooser(WebKitWebView* view, FileDialogs& dialogs);

 private:
  static gboolean onRunFileChooser(WebKitWebView*, WebKitFileChooserRequest* request, gpointer self);

  FileDialogs& dialogs_;
};

}  // namespace tb::host
