/*
 * Pairs the two signals of a drag, its data and its drop, which can come in either order, and
 * sends one page event when both are there. onDataReceived collects the paths, onDrop records the
 * position, and each then calls relayIfReady. relay turns the paths into read grants and
 * dispatches them; it uses no drag state, so it can also be called directly.
 */
#include "host/drop_relay.h"

namespace tb::host {

DropRelay::DropRelay(WebKitWebView* view, Bridge& bridge) : view_(view), bridge_(bridge) {
  g_signal_connect(view, "drag-data-received", G_CALLBACK(onDataReceived), this);
  g_signal_connect(view, "drag-drop", G_CALLBACK(onDrop), this);
}

void DropRelay::onDataReceived(GtkWidget*, GdkDragContext* drag, gint, gint, GtkSelectionData* data, guint, guint,
                               gpointer self) {
  auto* relay = static_cast<DropRelay*>(self);
  // The context pointer tells a new drag from the current one; leftovers of an abandoned drag must
  // not complete this one.
  if (drag != relay->drag_) {
    relay->drag_ = drag;
    relay->dropped_ = false;
  }
  relay->paths_.clear();
  if (gchar** uris = gtk_selection_data_get_uris(data)) {
    for (gchar** uri = uris; *uri; ++uri)
      if (gchar* path = g_filename_from_uri(*uri, nullptr, nullptr)) {
        relay->paths_.emplace_back(path);
        g_free(path);
      }
    g_strfreev(uris);
  }
  relay->haveData_ = true;
  relay->relayIfReady();
}

gboolean DropRelay::onDrop(GtkWidget*, GdkDragContext* drag, gint x, gint y, guint, gpointer self) {
  auto* relay = static_cast<DropRelay*>(self);
  if (drag != relay->drag_) {
    relay->drag_ = drag;
    relay->haveData_ = false;
    relay->paths_.clear();
  }
  relay->dropped_ = true;
  relay->x_ = x;
  relay->y_ = y;
  relay->relayIfReady();
  return FALSE;  // WebKit still delivers its own drop events to the page
}

void DropRelay::relayIfReady() {
  if (!dropped_ || !haveData_) return;
  // State is cleared before the dispatch, so data arriving again for this drag finds no pending
  // drop and sends no second event.
  dropped_ = haveData_ = false;
  drag_ = nullptr;
  if (!paths_.empty()) relay(x_, y_, paths_);
}

void DropRelay::relay(double x, double y, const std::vector<std::string>& paths) {
  Json files = bridge_.grantPickedFiles(paths);
  if (files.empty()) return;
  double zoom = webkit_web_view_get_zoom_level(view_);
  if (zoom <= 0) zoom = 1;
  // At zoom 2, a drop at x = 300 is reported as 150.
  Json detail = {{"x", x / zoom}, {"y", y / zoom}, {"files", files}};
  std::string script = "window.dispatchEvent(new CustomEvent(\"tb:host-drop\", {detail: " + detail.dump() + "}));";
  webkit_web_view_evaluate_javascript(view_, script.c_str(), -1, nullptr, nullptr, nullptr, nullptr, nullptr);
}

}  // namespace tb::host
