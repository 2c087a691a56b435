// tallybird-desktop: one window showing the embedded interface, with the
// platform bridge, link takeover, drop relay and the page's file fields.
#include <webkit2/webkit2.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "host/app_scheme.h"
#include "host/bridge.h"
#include "host/drop_relay.h"
#include "host/file_dialogs.h"
#include "host/navigation_rules.h"
#include "host/page_file_chooser.h"
#include "host/test_hooks.h"
#include "host/web_origin.h"

namespace {

using namespace tb::host;

constexpr const char* kProductName = "Tallybird";
// Names the data and cache folders through appFolder, so changing it makes the app start with
// empty local storage.
constexpr const char* kIdentifier = "com.tallybird.app";
constexpr const char* kWindowLabel = "main";
constexpr int kWidth = 1280, kHeight = 800;
constexpr int kMinWidth = 1024, kMinHeight = 640;

// The branches that return TRUE have first called use or ignore on the decision; TRUE tells WebKit
// that no default handling is needed.
gboolean onDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer) {
  // FALSE leaves responses to WebKit. This must come before the cast below, as a response decision
  // is not a navigation decision.
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
  WebKitNavigationAction* action =
      webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  std::string uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    // There is only one window: addresses for a new one go to the system.
    if (isExternalUrl(uri)) openOutside(uri);
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }
  bool linkClick = webkit_navigation_action_get_navigation_type(action) == WEBKIT_NAVIGATION_TYPE_LINK_CLICKED;
  switch (judgeNavigation(uri, linkClick)) {
    case NavigationVerdict::Allow:
      webkit_policy_decision_use(decision);
      break;
    case NavigationVerdict::OpenOutside:
      openOutside(uri);
      webkit_policy_decision_ignore(decision);
      break;
    case NavigationVerdict::Refuse:  // e.g. a stray drop wanting file://…
      webkit_policy_decision_ignore(decision);
      break;
  }
  return TRUE;
}

// Joins base and kIdentifier: "/data" gives "/data/com.tallybird.app". The GLib string is copied
// so that it can be freed here.
std::string appFolder(const gchar* base) {
  gchar* dir = g_build_filename(base, kIdentifier, nullptr);
  std::string out = dir;
  g_free(dir);
  return out;
}

// Meant for setup errors: exit skips the destructors of main's locals, and the calls below come
// before the window exists.
[[noreturn]] void fatal(const std::string& text) {
  std::fprintf(stderr, "Tallybird: %s\n", text.c_str());
  std::exit(1);
}

}  // namespace

// Setup goes from environment checks to context, scripts, window, helpers and view, and loads the
// page last. The grants, dialogs and bridge are locals whose addresses are held by callbacks, so
// they must stay in scope until gtk_main returns.
int main(int argc, char** argv) {
  g_set_prgname("tallybird");
  g_set_application_name(kProductName);
  // Unlike gtk_init, this returns when no display can be opened, so a readable message can be
  // printed.
  if (!gtk_init_check(&argc, &argv)) fatal("창을 열 수 없어요. 화면(DISPLAY)이 있는지 확인해 주세요.");

  std::optional<ScriptedDialogs> scripted;
  if (const char* script = std::getenv("TB_SCRIPTED_DIALOGS")) {
    auto parsed = ScriptedDialogs::parse(script);
    if (!parsed) fatal(parsed.error());
    scripted = std::move(parsed).value();
  }
  auto webOrigin = webOriginFromEnvironment();
  if (!webOrigin) fatal(webOrigin.error());
  // An unset origin becomes an empty string, and the script block below is then skipped.
  const std::string origin = webOrigin->value_or("");

  // Local storage lives in the application-data folder, so it survives restarts.
  WebKitWebsiteDataManager* data = webkit_website_data_manager_new(
      "base-data-directory", appFolder(g_get_user_data_dir()).c_str(), "base-cache-directory",
      appFolder(g_get_user_cache_dir()).c_str(), nullptr);
  WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(data);
  FileGrants grants;
  const AssetTable& table = embeddedAssets();
  // The scheme keeps the address of grants, the same object the bridge fills, so a token made
  // after a dialog is found by the page's next request.
  registerAppScheme(context, table, grants, origin);

  WebKitUserContentManager* contents = webkit_user_content_manager_new();
  // Injected at document start so that they run before the page's own scripts, and in the top
  // frame only. The content manager keeps its own reference, hence the unref.
  for (size_t i = 0; i < table.hostScriptCount; ++i) {
    WebKitUserScript* script =
        webkit_user_script_new(table.hostScripts[i].text, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(contents, script);
    webkit_user_script_unref(script);
  }
  // Uses the same origin that registerAppScheme passes on for the page policy, so that script and
  // policy agree.
  if (!origin.empty()) {
    WebKitUserScript* script =
        webkit_user_script_new(webOriginScript(origin).c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(contents, script);
    webkit_user_script_unref(script);
  }

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), kProductName);
  gtk_window_set_role(GTK_WINDOW(window), kWindowLabel);
  gtk_window_set_default_size(GTK_WINDOW(window), kWidth, kHeight);
  GdkGeometry minimum{};
  minimum.min_width = kMinWidth;
  minimum.min_height = kMinHeight;
  gtk_window_set_geometry_hints(GTK_WINDOW(window), nullptr, &minimum, GDK_HINT_MIN_SIZE);
  // Closing the window ends gtk_main and with it the program.
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);

  FileDialogs dialogs(GTK_WINDOW(window), std::move(scripted));
  Bridge bridge(contents, dialogs, grants);

  // Both properties can be set only at construction, so they are passed to g_object_new.
  auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager",
                                            contents, nullptr));
  WebKitSettings* settings = webkit_web_view_get_settings(view);
  webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
  // Composited mode stops repainting after the first screen where GL is missing
  // (virtual machines, remote and headless displays); the interface needs none of it.
  webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  if (std::getenv("TB_TEST_REPORT")) webkit_settings_set_enable_write_console_messages_to_stdout(settings, TRUE);
  g_signal_connect(view, "decide-policy", G_CALLBACK(onDecidePolicy), nullptr);
  // Until this call the bridge refuses print requests.
  bridge.setView(view);
  DropRelay drops(view, bridge);
  PageFileChooser fileFields(view, dialogs);
  auto hooks = TestHooks::fromEnvironment(view, dialogs, drops);

  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
  gtk_widget_show_all(window);
  gtk_widget_grab_focus(GTK_WIDGET(view));
  // Loaded after the policy handler, bridge and scripts are in place, so the first page already
  // has them all.
  webkit_web_view_load_uri(view, kStartPage);
  gtk_main();
  return 0;
}
