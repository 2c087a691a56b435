/*
 * Observes and drives the window from timers on the GTK main loop. A repeating timer evaluates an
 * expression in the page, and its callback writes the report; the first finished load runs the
 * script and, after a pause, relays the drops; an exit timer writes a final report and quits the
 * loop. Callbacks hold a plain pointer to the TestHooks object, so it must live as long as the
 * loop runs.
 */
#include "host/test_hooks.h"

#include <cstdlib>

namespace tb::host {
namespace {

constexpr guint kSampleEveryMs = 200;
// Drops wait a moment after the load: the page's module may still be adding its listener.
constexpr guint kDropAfterLoadMs = 1000;
// The label is null when the page has no such element.
constexpr const char* kDefaultExpression =
    "({title: document.title, fileLabel: document.querySelector('[data-testid=file-label]')?.textContent ?? null})";

// An unset variable and an empty one read the same.
std::string env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

}  // namespace

// The report, exit or drop variable switches the hooks on; the script and expression variables
// only work along with one of them.
std::unique_ptr<TestHooks> TestHooks::fromEnvironment(WebKitWebView* view, FileDialogs& dialogs, DropRelay& drops) {
  if (env("TB_TEST_REPORT").empty() && env("TB_TEST_EXIT_AFTER_MS").empty() && env("TB_TEST_DROP").empty())
    return nullptr;
  return std::make_unique<TestHooks>(view, dialogs, drops);
}

TestHooks::TestHooks(WebKitWebView* view, FileDialogs& dialogs, DropRelay& drops)
    : view_(view), dialogs_(dialogs), drops_(drops) {
  reportPath_ = env("TB_TEST_REPORT");
  expression_ = env("TB_TEST_EVAL");
  if (expression_.empty()) expression_ = kDefaultExpression;
  script_ = env("TB_TEST_SCRIPT");
  drop_ = env("TB_TEST_DROP");
  g_signal_connect(view, "load-changed", G_CALLBACK(onLoadChanged), this);
  if (!reportPath_.empty())
    g_timeout_add(kSampleEveryMs, [](gpointer self) -> gboolean {
      static_cast<TestHooks*>(self)->sample();
      return G_SOURCE_CONTINUE;
    }, this);
  // Text that is not a number counts as 0 and sets no timer.
  if (auto ms = std::atoi(env("TB_TEST_EXIT_AFTER_MS").c_str()); ms > 0)
    g_timeout_add(static_cast<guint>(ms), [](gpointer self) -> gboolean {
      static_cast<TestHooks*>(self)->writeReport();
      gtk_main_quit();
      return G_SOURCE_REMOVE;
    }, this);
}

void TestHooks::onLoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer self) {
  auto* hooks = static_cast<TestHooks*>(self);
  // A later reload changes nothing: script and drops belong to the first finished load.
  if (event != WEBKIT_LOAD_FINISHED || hooks->loaded_) return;
  hooks->loaded_ = true;
  if (!hooks->script_.empty())
    webkit_web_view_evaluate_javascript(view, hooks->script_.c_str(), -1, nullptr, nullptr, nullptr, nullptr, nullptr);
  if (!hooks->drop_.empty())
    g_timeout_add(kDropAfterLoadMs, [](gpointer self) -> gboolean {
      static_cast<TestHooks*>(self)->relayDrops();
      return G_SOURCE_REMOVE;
    }, hooks);
}

void TestHooks::relayDrops() {
  // This parse does not throw; unreadable text gives neither an object nor an array, so the loop
  // runs over an empty list.
  Json drops = Json::parse(drop_, nullptr, false);
  if (drops.is_object()) drops = Json::array({drops});
  for (const auto& drop : drops.is_array() ? drops : Json::array()) {
    std::vector<std::string> paths;
    if (drop.is_object() && drop.contains("paths"))
      for (const auto& p : drop["paths"])
        if (p.is_string()) paths.push_back(p.get<std::string>());
    if (drop.is_object()) drops_.relay(drop.value("x", 0.0), drop.value("y", 0.0), paths);
  }
}

void TestHooks::sample() {
  // The result arrives later on the main loop, so the report is written from the callback, not
  // here.
  webkit_web_view_evaluate_javascript(
      view_, expression_.c_str(), -1, nullptr, nullptr, nullptr,
      [](GObject* source, GAsyncResult* result, gpointer self) {
        auto* hooks = static_cast<TestHooks*>(self);
        GError* error = nullptr;
        JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, &error);
        if (value) {
          char* json = jsc_value_to_json(value, 0);
          hooks->value_ = json ? Json::parse(json, nullptr, false) : Json();
          g_free(json);
          g_object_unref(value);
        } else {
          hooks->value_ = {{"error", error ? error->message : "?"}};
          if (error) g_error_free(error);
        }
        hooks->writeReport();
      },
      this);
}

void TestHooks::writeReport() {
  if (reportPath_.empty()) return;
  const char* uri = webkit_web_view_get_uri(view_);
  Json report = {{"loaded", loaded_}, {"uri", uri ? uri : ""}, {"value", value_}, {"dialogs", dialogs_.asked()}};
  std::string text = report.dump(2);
  // GLib writes a temporary file and renames it, so a reader polling the path does not see a
  // half-written report.
  g_file_set_contents(reportPath_.c_str(), text.c_str(), static_cast<gssize>(text.size()), nullptr);
}

}  // namespace tb::host
