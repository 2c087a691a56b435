// Test-only observation of the window, switched on by environment variables:
//   TB_TEST_REPORT=path      write {loaded, uri, value, dialogs} there as JSON, refreshed
//   TB_TEST_EVAL=expression  the page expression whose result becomes "value"
//   TB_TEST_SCRIPT=code      run once in the page after the first load
//   TB_TEST_DROP=json        after the first load, relay drops {x, y, paths} (one or a list)
//   TB_TEST_EXIT_AFTER_MS=n  close the window after n ms
#pragma once
#include <webkit2/webkit2.h>

#include <memory>
#include <string>

#include "host/drop_relay.h"
#include "host/file_dialogs.h"

namespace tb::host {

class TestHooks {
 public:
  // Nothing when none of the variables is set.
  static std::unique_ptr<TestHooks> fromEnvironment(WebKitWebView* view, FileDialogs& dialogs, DropRelay& drops);
  TestHooks(WebKitWebView* view, FileDialogs& dialogs, DropRelay& drops);

 private:
  static void onLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer self);
  void relayDrops();
  void sample();
  void writeReport();

  WebKitWebView* view_;
  FileDialogs& dialogs_;
  DropRelay& drops_;
  std::string reportPath_, expression_, script_, drop_;
  bool loaded_ = false;
  Json value_;
};

}  // namespace tb::host
