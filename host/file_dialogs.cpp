/*
 * Shows file and print dialogs, or plays scripted answers, behind one interface. Both file calls
 * go through run, which records the request, sets busy_ and gives a heap-allocated Pending to
 * either the native response handler or an idle callback; both end in finish, which frees it and
 * calls done. Callers must check busy() first, since run does not. The FileDialogs object must
 * outlive an open dialog because Pending points to its busy_.
 */
#include "host/file_dialogs.h"

#include <string>

namespace tb::host {
namespace {

struct Pending {
  FileDialogs::Done done;
  bool* busy;
  DialogAnswer answer;
};

// Clears busy and frees the record before calling done, so that done may open the next dialog
// itself.
void finish(Pending* pending) {
  *pending->busy = false;
  auto done = std::move(pending->done);
  auto answer = std::move(pending->answer);
  delete pending;
  done(std::move(answer));
}

void onNativeResponse(GtkNativeDialog* dialog, gint response, gpointer data) {
  auto* pending = static_cast<Pending*>(data);
  if (response == GTK_RESPONSE_ACCEPT) {
    GSList* names = gtk_file_chooser_get_filenames(GTK_FILE_CHOOSER(dialog));
    // The caller owns both the list and its strings, so each name is freed once it is copied.
    for (GSList* it = names; it; it = it->next) {
      pending->answer.paths.emplace_back(static_cast<char*>(it->data));
      g_free(it->data);
    }
    g_slist_free(names);
    // An accept that yields no file name counts as cancelled, so receivers of an uncancelled
    // answer can use the first path.
    pending->answer.cancelled = pending->answer.paths.empty();
  }
  // Drops the reference from gtk_file_chooser_native_new; run keeps none.
  g_object_unref(dialog);
  finish(pending);
}

}  // namespace

FileDialogs::FileDialogs(GtkWindow* parent, std::optional<ScriptedDialogs> scripted)
    : parent_(parent), scripted_(std::move(scripted)) {}

void FileDialogs::chooseFilesToOpen(const FileDialogSpec& spec, Done done) { run("open", spec, std::move(done)); }
void FileDialogs::choosePathToSave(const FileDialogSpec& spec, Done done) { run("save", spec, std::move(done)); }

bool FileDialogs::printPage(WebKitWebView* view) {
  asked_.push_back({{"kind", "print"}});
  if (scripted_) return true;
  WebKitPrintOperation* operation = webkit_print_operation_new(view);
  // Blocks until the dialog closes, unlike the file dialogs, so the result can be returned
  // directly.
  WebKitPrintOperationResponse response = webkit_print_operation_run_dialog(operation, parent_);
  g_object_unref(operation);
  return response == WEBKIT_PRINT_OPERATION_RESPONSE_PRINT;
}

void FileDialogs::run(const char* kind, const FileDialogSpec& spec, Done done) {
  bool open = std::string(kind) == "open";
  Json asked = {{"kind", kind},
                {"title", spec.title},
                {"filterName", spec.filterName},
                {"extensions", spec.extensions},
                {"suggestedName", spec.suggestedName}};
  if (open) {
    asked["mimeTypes"] = spec.mimeTypes;
    asked["multiple"] = spec.multiple;
  }
  asked_.push_back(std::move(asked));
  busy_ = true;
  auto* pending = new Pending{std::move(done), &busy_, {}};
  if (scripted_) {
    // Answered on the next turn of the loop, like a real dialog, and with no
    // more files than the real one would let the user choose.
    pending->answer = scripted_->next(kind);
    // With multiple off, three scripted paths shrink to the first one.
    if (open && !spec.multiple && pending->answer.paths.size() > 1) pending->answer.paths.resize(1);
    g_idle_add(
        [](gpointer data) -> gboolean {
          finish(static_cast<Pending*>(data));
          return G_SOURCE_REMOVE;
        },
        pending);
    return;
  }
  GtkFileChooserNative* dialog = gtk_file_chooser_native_new(
      spec.title.c_str(), parent_, open ? GTK_FILE_CHOOSER_ACTION_OPEN : GTK_FILE_CHOOSER_ACTION_SAVE,
      open ? "열기" : "저장", "취소");
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
  gtk_file_chooser_set_select_multiple(chooser, open && spec.multiple);
  // Answers carry file system paths, so locations without one are kept out.
  gtk_file_chooser_set_local_only(chooser, TRUE);
  // One filter joins patterns and MIME types, and a file matching either is shown. With neither
  // given, no filter is set.
  if (!spec.extensions.empty() || !spec.mimeTypes.empty()) {
    GtkFileFilter* filter = gtk_file_filter_new();
    gtk_file_filter_set_name(filter, spec.filterName.c_str());
    for (const auto& ext : spec.extensions) gtk_file_filter_add_pattern(filter, caseInsensitiveGlob(ext).c_str());
    for (const auto& type : spec.mimeTypes) gtk_file_filter_add_mime_type(filter, type.c_str());
    gtk_file_chooser_add_filter(chooser, filter);  // takes the filter
  }
  if (!open) {
    gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
    if (!spec.suggestedName.empty()) gtk_file_chooser_set_current_name(chooser, spec.suggestedName.c_str());
  }
  g_signal_connect(dialog, "response", G_CALLBACK(onNativeResponse), pending);
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), TRUE);
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
}

}  // namespace tb::host
