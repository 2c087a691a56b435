"""A small window at the bottom of the screen offering one file to drag, so the
desktop suite can drop a real file on the Tallybird window under Xvfb."""
import sys

import gi

gi.require_version("Gtk", "3.0")
gi.require_version("Gdk", "3.0")
from gi.repository import Gdk, Gtk  # noqa: E402

uri = sys.argv[1]
window = Gtk.Window(title="tallybird-drag-source")
window.set_default_size(200, 60)
window.move(0, 830)
handle = Gtk.EventBox()
handle.add(Gtk.Label(label="끌기"))
handle.drag_source_set(Gdk.ModifierType.BUTTON1_MASK, [], Gdk.DragAction.COPY)
handle.drag_source_add_uri_targets()
handle.connect("drag-data-get", lambda widget, context, data, info, time: data.set_uris([uri]))
window.add(handle)
window.connect("destroy", Gtk.main_quit)
window.show_all()
Gtk.main()
