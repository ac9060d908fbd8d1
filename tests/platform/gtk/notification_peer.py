#!/usr/bin/env python3
"""A stand-in notification daemon for tests.

Owns org.freedesktop.Notifications on the session bus, records every Notify and
CloseNotification call, and on request reports a click the way a daemon does
(the ActionInvoked signal). Tests drive it through id.pelaso.test.NotificationPeer:
Calls() returns the record as JSON, Click(id, action) emits ActionInvoked,
SetCapabilities(list) changes what GetCapabilities answers.
Prints "ready" once it owns the name; ends on SIGTERM.
"""
import json
import signal
import sys

from gi.repository import Gio, GLib

NAME = "org.freedesktop.Notifications"
PATH = "/org/freedesktop/Notifications"
XML = """
<node>
  <interface name="org.freedesktop.Notifications">
    <method name="Notify">
      <arg type="s" direction="in"/><arg type="u" direction="in"/><arg type="s" direction="in"/>
      <arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="as" direction="in"/>
      <arg type="a{sv}" direction="in"/><arg type="i" direction="in"/>
      <arg type="u" direction="out"/>
    </method>
    <method name="CloseNotification"><arg type="u" direction="in"/></method>
    <method name="GetCapabilities"><arg type="as" direction="out"/></method>
    <method name="GetServerInformation">
      <arg type="s" direction="out"/><arg type="s" direction="out"/>
      <arg type="s" direction="out"/><arg type="s" direction="out"/>
    </method>
    <signal name="ActionInvoked"><arg type="u"/><arg type="s"/></signal>
    <signal name="NotificationClosed"><arg type="u"/><arg type="u"/></signal>
  </interface>
  <interface name="id.pelaso.test.NotificationPeer">
    <method name="Calls"><arg type="s" direction="out"/></method>
    <method name="Click"><arg type="u" direction="in"/><arg type="s" direction="in"/></method>
    <method name="SetCapabilities"><arg type="as" direction="in"/></method>
  </interface>
</node>
"""


class Peer:
    def __init__(self):
        self.calls = []
        self.next_id = 1
        self.capabilities = ["actions", "body"]
        self.connection = None

    def on_call(self, connection, sender, path, interface, method, params, invocation):
        args = params.unpack()
        if method == "Notify":
            app_name, replaces_id, icon, summary, body, actions, hints, timeout = args
            notification_id = self.next_id
            self.next_id += 1
            self.calls.append({
                "method": "Notify", "id": notification_id, "app_name": app_name,
                "replaces_id": replaces_id, "summary": summary, "body": body,
                "actions": list(actions), "hints": {k: str(v) for k, v in hints.items()},
            })
            invocation.return_value(GLib.Variant("(u)", (notification_id,)))
        elif method == "CloseNotification":
            self.calls.append({"method": "CloseNotification", "id": args[0]})
            invocation.return_value(None)
            self.emit("NotificationClosed", GLib.Variant("(uu)", (args[0], 3)))
        elif method == "GetCapabilities":
            invocation.return_value(GLib.Variant("(as)", (self.capabilities,)))
        elif method == "GetServerInformation":
            invocation.return_value(GLib.Variant("(ssss)", ("peer", "pelaso", "1", "1.2")))
        elif method == "Calls":
            invocation.return_value(GLib.Variant("(s)", (json.dumps(self.calls),)))
        elif method == "SetCapabilities":
            self.capabilities = list(args[0])
            invocation.return_value(None)
        elif method == "Click":
            invocation.return_value(None)
            self.emit("ActionInvoked", GLib.Variant("(us)", args))

    def emit(self, signal_name, params):
        self.connection.emit_signal(None, PATH, NAME, signal_name, params)


def main():
    peer = Peer()
    loop = GLib.MainLoop()
    info = Gio.DBusNodeInfo.new_for_xml(XML)

    def on_bus(connection, _name):
        peer.connection = connection
        for interface in info.interfaces:
            connection.register_object(PATH, interface, peer.on_call, None, None)

    def on_name(_connection, _name):
        print("ready", flush=True)

    def on_lost(_connection, _name):
        print("name lost", file=sys.stderr, flush=True)
        loop.quit()

    Gio.bus_own_name(Gio.BusType.SESSION, NAME, Gio.BusNameOwnerFlags.NONE,
                     on_bus, on_name, on_lost)
    GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signal.SIGTERM, loop.quit)
    loop.run()


if __name__ == "__main__":
    main()
