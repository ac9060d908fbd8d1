/*
 * Gives a test its own connection to the session bus and a way to wait for what happens on the
 * GLib main loop. pumpUntil runs the default main context on the calling thread until a condition
 * holds. SessionBus::call sends asynchronously and waits through pumpUntil, so an object served on
 * that same loop can answer while the caller waits; property builds on call. ProcessBus instead
 * holds a reference to the connection the whole process shares.
 */
#include "tests/support/session_bus.h"

#include <optional>
#include <stdexcept>

namespace pelaso::test {

bool pumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  // Wakes the blocking iteration now and then so `done` is looked at again.
  const guint tick = g_timeout_add(
      10, [](gpointer) -> gboolean { return G_SOURCE_CONTINUE; }, nullptr);
  // Checked before the first iteration, so a condition that already holds returns true without
  // dispatching anything.
  bool ok = done();
  while (!ok && std::chrono::steady_clock::now() < deadline) {
    // TRUE blocks until some source is ready; the 10 ms tick bounds that, so the deadline is still
    // looked at when the bus is silent.
    g_main_context_iteration(nullptr, TRUE);
    ok = done();
  }
  g_source_remove(tick);
  return ok;
}

SessionBus::SessionBus() {
  GError* error = nullptr;
  gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  if (address != nullptr) {
    // A new connection rather than the shared one: it has its own unique name, and closing it in
    // the destructor leaves ProcessBus's connection open.
    connection_ = g_dbus_connection_new_for_address_sync(
        address,
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &error);
    g_free(address);
  }
  if (connection_ == nullptr) {
    std::string text = error != nullptr ? error->message : "no session bus";
    if (error != nullptr) g_error_free(error);
    throw std::runtime_error("session bus: " + text);
  }
}

SessionBus::~SessionBus() {
  g_dbus_connection_close_sync(connection_, nullptr, nullptr);
  g_object_unref(connection_);
}

Variant SessionBus::call(const std::string& destination, const std::string& path,
                         const char* interface, const char* method, GVariant* args,
                         const char* replyType, std::string* error) {
  // The callback writes here through a pointer, so call must not return before done is set. The
  // call's 10000 ms time-out lies within the 30 s pump limit for that reason.
  struct Outcome {
    bool done = false;
    GVariant* reply = nullptr;
    std::string error;
  } outcome;
  g_dbus_connection_call(
      connection_, destination.c_str(), path.c_str(), interface, method, args,
      replyType != nullptr ? G_VARIANT_TYPE(replyType) : nullptr, G_DBUS_CALL_FLAGS_NONE, 10000,
      nullptr,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        auto& out = *static_cast<Outcome*>(data);
        GError* failure = nullptr;
        out.reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &failure);
        if (failure != nullptr) {
          out.error = failure->message;
          g_error_free(failure);
        }
        out.done = true;
      },
      &outcome);
  // The reply is dispatched on this thread's main context; the D-Bus time-out above ends it.
  pumpUntil([&] { return outcome.done; }, std::chrono::seconds(30));
  // Overwritten on success too, with an empty text.
  if (error != nullptr) *error = outcome.error;
  return Variant(outcome.reply);
}

Variant SessionBus::property(const std::string& destination, const std::string& path,
                             const char* interface, const char* name) {
  Variant reply = call(destination, path, "org.freedesktop.DBus.Properties", "Get",
                       g_variant_new("(ss)", interface, name), "(v)");
  if (!reply) return nullptr;
  GVariant* value = nullptr;
  // Unboxes the variant and takes a new reference, which the returned Variant owns: a reply of
  // (<true>,) yields the boolean, and it outlives the reply.
  g_variant_get(reply.get(), "(v)", &value);
  return Variant(value);
}

ProcessBus::ProcessBus() : connection_(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr)) {
  if (connection_ == nullptr) throw std::runtime_error("no session bus");
}

// Drops the reference without closing, as other users in the process share this connection.
ProcessBus::~ProcessBus() { g_object_unref(connection_); }

std::string ProcessBus::uniqueName() const {
  return g_dbus_connection_get_unique_name(connection_);
}

}  // namespace pelaso::test
