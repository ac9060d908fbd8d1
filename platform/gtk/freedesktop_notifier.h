// Desktop notifications through the freedesktop notification service
// (org.freedesktop.Notifications on the session bus), spoken with GDBus. GDBus is safe from any
// thread, so page-call workers show and withdraw directly and the GTK thread never waits for
// the service; libnotify keeps process-wide state that its signal handlers change on the main
// loop, which is why it is not used here.
#pragma once

#include <memory>
#include <string>

#include "platform/notifier.h"

namespace pelaso::platform {

struct FreedesktopNotifierOptions {
  std::string appName;       // the sender the service shows
  std::string desktopEntry;  // the "desktop-entry" hint ("" for none): icon and grouping
};

// Connects to the session bus and listens for clicks and closes. Construct it on the GTK thread
// (or any thread without a thread-default main context): clicks are then reported on the GTK
// main loop. Without a bus every show() returns the connection's error.
std::unique_ptr<Notifier> makeFreedesktopNotifier(FreedesktopNotifierOptions options);

}  // namespace pelaso::platform
