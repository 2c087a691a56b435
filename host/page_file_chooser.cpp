/*
 * Answers WebKit's run-file-chooser signal through the host's own dialogs. The handler turns the
 * request's multiple flag and MIME types into a dialog spec, and the dialog's callback settles the
 * request with the chosen paths or a cancellation. A request that arrives while a dialog is
 * already open is cancelled at once.
 */
#include "host/page_file_chooser.h"

namespace tb::host {

FileDialogSpec pageFileFieldDialog(bool multiple, std::vector<std::string> mimeTypes) {
  FileDialogSpec spec;
  spec.title = multiple ? "파일 선택 (여러 개 가능)" : "파일 선택";
  spec.filterName = "고를 수 있는 파일";
  spec.mimeTypes = std::move(mimeTypes);
  spec.multiple = multiple;
  return spec;
}

PageFileChooser::PageFileChooser(WebKitWebView* view, FileDialogs& dialogs) : dialogs_(dialogs) {
  // The signal keeps a raw pointer to this object, so the chooser and its dialogs must outlive the
  // view's requests.
  g_signal_connect(view, "run-file-chooser", G_CALLBACK(onRunFileChooser), this);
}

gboolean PageFileChooser::onRunFileChooser(WebKitWebView*, WebKitFileChooserRequest* request, gpointer self) {
  auto& dialogs = static_cast<PageFileChooser*>(self)->dialogs_;
  // Handled here in every case: WebKit's fallback chooser would bypass the scripted answers.
  if (dialogs.busy()) {
    webkit_file_chooser_request_cancel(request);
    return TRUE;
  }
  std::vector<std::string> mimeTypes;
  if (const gchar* const* types = webkit_file_chooser_request_get_mime_types(request))
    for (; *types; ++types) mimeTypes.emplace_back(*types);
  bool multiple = webkit_file_chooser_request_get_select_multiple(request);
  // The answer may come after this handler returns; the extra reference keeps the request alive
  // until the callback's unref.
  g_object_ref(request);
  dialogs.chooseFilesToOpen(pageFileFieldDialog(multiple, std::move(mimeTypes)), [request](DialogAnswer answer) {
    if (answer.cancelled || answer.paths.empty()) {
      webkit_file_chooser_request_cancel(request);
    } else {
      std::vector<const gchar*> files;
      for (const auto& path : answer.paths) files.push_back(path.c_str());
      // WebKit expects a null-terminated array; its pointers borrow from answer.paths.
      files.push_back(nullptr);
      webkit_file_chooser_request_select_files(request, files.data());
    }
    g_object_unref(request);
  });
  return TRUE;
}

}  // namespace tb::host
