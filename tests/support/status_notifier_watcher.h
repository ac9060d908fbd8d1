// A StatusNotifierWatcher peer on the test's session bus: what a desktop's tray host provides.
// It records the items of this process that register and says that a host is present. Served on the
// test thread's main loop (see pumpUntil).
#pragma once

#include <gio/gio.h>

#include <string>
#include <vector>

#include "tests/support/session_bus.h"

namespace pelaso::test {

class StatusNotifierWatcher {
 public:
  struct Item {
    std::string sender;   // the registering connection
    std::string service;  // as passed: a bus name or an object path
    // Where the item's object is: the sender and the path (given, or the standard one).
    std::string busName() const;
    std::string objectPath() const;
  };

  // Owns org.kde.StatusNotifierWatcher once the constructor returns.
  StatusNotifierWatcher();
  ~StatusNotifierWatcher();
  StatusNotifierWatcher(const StatusNotifierWatcher&) = delete;
  StatusNotifierWatcher& operator=(const StatusNotifierWatcher&) = delete;

  const std::vector<Item>& items() const { return items_; }

 private:
  static void onCall(GDBusConnection*, const gchar* sender, const gchar*, const gchar*,
                     const gchar* method, GVariant* args, GDBusMethodInvocation* invocation,
                     gpointer self);
  static GVariant* onGetProperty(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                                 const gchar* name, GError**, gpointer self);

  ProcessBus process_;  // the connection the items of this process register from
  SessionBus bus_;
  guint registration_ = 0;
  guint ownership_ = 0;
  bool owned_ = false;
  std::vector<Item> items_;
};

}  // namespace pelaso::test
