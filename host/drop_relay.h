// Files dropped on the window: WebKit gives the page no files on a drop,
// so the host grants the dropped paths and tells the page with "tb:host-drop".
#pragma once
#include <webkit2/webkit2.h>

#include <string>
#include <vector>

#include "host/bridge.h"

namespace tb::host {

class DropRelay {
 public:
  DropRelay(WebKitWebView* view, Bridge& bridge);
  // (x, y) in view pixels; dispatches {x, y, files: [{name, token, size}]} in CSS pixels.
  void relay(double x, double y, const std::vector<std::string>& paths);

 private:
  static void onDataReceived(GtkWidget*, GdkDragContext* drag, gint x, gint y, GtkSelectionData* data, guint,
                             guint, gpointer self);
  static gboolean onDrop(GtkWidget*, GdkDragContext* drag, gint x, gint y, guint, gpointer self);
  void relayIfReady();

  WebKitWebView* view_;
  Bridge& bridge_;
  // The data of a drag may arrive during motion or only after the drop.
  GdkDragContext* drag_ = nullptr;
  std::vector<std::string> paths_;
  bool haveData_ = false;
  bool dropped_ = false;
  double x_ = 0, y_ = 0;
};

}  // namespace tb::host
