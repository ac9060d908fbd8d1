// A connection of its own to the session bus of the test's desktop session, with calls that keep
// the GLib main loop of the test thread running while they wait (the tray answers on that loop).
#pragma once

#include <gio/gio.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace pelaso::test {

struct VariantDeleter {
  void operator()(GVariant* value) const { g_variant_unref(value); }
};
using Variant = std::unique_ptr<GVariant, VariantDeleter>;

// Runs the default main context until `done()` holds; false when `limit` passed first. The
// limit only keeps a broken test from hanging.
bool pumpUntil(const std::function<bool()>& done,
               std::chrono::milliseconds limit = std::chrono::seconds(20));

class SessionBus {
 public:
  SessionBus();  // throws std::runtime_error when the bus cannot be reached
  ~SessionBus();
  SessionBus(const SessionBus&) = delete;
  SessionBus& operator=(const SessionBus&) = delete;

  GDBusConnection* connection() const { return connection_; }

  // A method call; the reply, or nothing with the error's text in `error`. `args` is consumed.
  Variant call(const std::string& destination, const std::string& path, const char* interface,
               const char* method, GVariant* args, const char* replyType,
               std::string* error = nullptr);
  // One property through org.freedesktop.DBus.Properties.Get; nothing when it fails.
  Variant property(const std::string& destination, const std::string& path, const char* interface,
                   const char* name);

 private:
  GDBusConnection* connection_ = nullptr;
};

// This process's shared session connection (g_bus_get), where libraries such as the tray
// export their objects. Held so that it, and with it its unique name, stays for the test.
class ProcessBus {
 public:
  ProcessBus();
  ~ProcessBus();
  ProcessBus(const ProcessBus&) = delete;
  ProcessBus& operator=(const ProcessBus&) = delete;

  std::string uniqueName() const;

 private:
  GDBusConnection* connection_ = nullptr;
};

}  // namespace pelaso::test
