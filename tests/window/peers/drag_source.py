#!/usr/bin/python3
# A small GTK window that offers the given URIs as a file drag, like a file manager does.
# Usage: drag_source.py X Y URI...  (the window is placed at X, Y; it prints "ready" when shown)
import sys

import gi

gi.require_version('Gtk', '3.0')
from gi.repository import Gtk, Gdk
x, y = int(sys.argv[1]), int(sys.argv[2])
uris = sys.argv[3:]
w = Gtk.Window(title="drag-source")
w.set_default_size(200, 200)
w.move(x, y)
b = Gtk.EventBox()
b.add(Gtk.Label(label="drag me"))
w.add(b)
b.drag_source_set(Gdk.ModifierType.BUTTON1_MASK, [], Gdk.DragAction.COPY)
b.drag_source_add_uri_targets()
def get(widget, ctx, data, info, time):
    data.set_uris(uris)
b.connect("drag-data-get", get)
w.connect("destroy", Gtk.main_quit)
w.show_all()
print("ready", flush=True)
Gtk.main()
