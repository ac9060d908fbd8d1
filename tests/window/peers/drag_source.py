#!/usr/bin/python3
# A small GTK window that offers the given URIs as a file drag, like a file manager does.
# Usage: drag_source.py X Y URI...  (the window is placed at X, Y)
# It prints "ready" once its window is on the screen (a press there reaches it) and "accepted"
# when, during a drag, the window under the pointer has taken the drag (a release there drops).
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
def action_changed(ctx, action):
    if action != 0:
        print("accepted", flush=True)
b.connect("drag-begin", lambda widget, ctx: ctx.connect("action-changed", action_changed))
def mapped(widget, event):
    print("ready", flush=True)
    return False
w.connect("map-event", mapped)
w.connect("destroy", Gtk.main_quit)
w.show_all()
Gtk.main()
