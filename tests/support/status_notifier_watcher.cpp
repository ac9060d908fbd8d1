/*
 * Plays the tray watcher on the bus so that a tray under test finds one. The constructor exports
 * the object, then takes the well-known name and pumps the main loop until it is owned.
 * Registrations arrive in onCall, which keeps those sent from this process's shared connection,
 * and onGetProperty publishes the kept list. Both run only while the default main context is being
 * iterated, so a test has to pump before it can see a new item.
 */
#include "tests/support/status_notifier_watcher.h"

#include <stdexcept>

namespace pelaso::test {

namespace {

constexpr const char* kWatcherInterface = "org.kde.StatusNotifierWatcher";
constexpr const char* kPath = "/StatusNotifierWatcher";
constexpr const char* kIntrospection = R"(
<node>
  <interface name="org.kde.StatusNotifierWatcher">
    <method name="RegisterStatusNotifierItem"><arg name="service" type="s" direction="in"/></method>
    <method name="RegisterStatusNotifierHost"><arg name="service" type="s" direction="in"/></method>
    <property name="RegisteredStatusNotifierItems" type="as" access="read"/>
    <property name="IsStatusNotifierHostRegistered" type="b" access="read"/>
    <property name="ProtocolVersion" type="i" access="read"/>
    <signal name="StatusNotifierItemRegistered"><arg type="s"/></signal>
    <signal name="StatusNotifierItemUnregistered"><arg type="s"/></signal>
    <signal name="StatusNotifierHostRegistered"/>
  </interface>
</node>)";

}  // namespace

// An item registered by path alone is found at its sender: sender ":1.7" with service "/Tray"
// gives ":1.7" and "/Tray". With service "org.example.Item" the result is that name and
// "/StatusNotifierItem".
std::string StatusNotifierWatcher::Item::busName() const {
  return service.starts_with('/') ? sender : service;
}

std::string StatusNotifierWatcher::Item::objectPath() const {
  return service.starts_with('/') ? service : "/StatusNotifierItem";
}

StatusNotifierWatcher::StatusNotifierWatcher() {
  GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kIntrospection, nullptr);
  // No setter, as the introspection data declares read access only. GDBus keeps using the
  // functions after this constructor, with `this` as their data.
  static const GDBusInterfaceVTable kVTable = {
      &StatusNotifierWatcher::onCall, &StatusNotifierWatcher::onGetProperty, nullptr, {}};
  // Exported before the name is requested, so a client that reacts to the name appearing finds the
  // object in place.
  registration_ = g_dbus_connection_register_object(
      bus_.connection(), kPath, g_dbus_node_info_lookup_interface(node, kWatcherInterface),
      &kVTable, this, nullptr, nullptr);
  // The registration holds its own reference to the interface description.
  g_dbus_node_info_unref(node);
  if (registration_ == 0) throw std::runtime_error("cannot export the watcher");

  // Without flags the request queues behind a present owner; owned_ then stays false and the wait
  // below runs into pumpUntil's default limit.
  ownership_ = g_bus_own_name_on_connection(
      bus_.connection(), kWatcherInterface, G_BUS_NAME_OWNER_FLAGS_NONE,
      [](GDBusConnection*, const gchar*, gpointer self) {
        static_cast<StatusNotifierWatcher*>(self)->owned_ = true;
      },
      nullptr, this, nullptr);
  if (!pumpUntil([this] { return owned_; })) {
    throw std::runtime_error("cannot own org.kde.StatusNotifierWatcher");
  }
}

StatusNotifierWatcher::~StatusNotifierWatcher() {
  // The name goes first, so it never points at a connection without the object. bus_ is still open
  // here, since members are destroyed after this body.
  g_bus_unown_name(ownership_);
  g_dbus_connection_unregister_object(bus_.connection(), registration_);
}

void StatusNotifierWatcher::onCall(GDBusConnection* connection, const gchar* sender, const gchar*,
                                   const gchar*, const gchar* method, GVariant* args,
                                   GDBusMethodInvocation* invocation, gpointer data) {
  auto* self = static_cast<StatusNotifierWatcher*>(data);
  const gchar* service = nullptr;
  // Both methods take one string, so this fits before the method is known. "&s" borrows the text
  // from args; the item stores a copy.
  g_variant_get(args, "(&s)", &service);
  // Only this process's items: another test's tray on the same bus is none of ours.
  if (g_str_equal(method, "RegisterStatusNotifierItem") && sender == self->process_.uniqueName()) {
    self->items_.push_back({sender, service});
    g_dbus_connection_emit_signal(connection, nullptr, kPath, kWatcherInterface,
                                  "StatusNotifierItemRegistered", g_variant_new("(s)", service),
                                  nullptr);
  }
  // Host registrations and ignored items are answered too, or their callers would wait for a
  // time-out.
  g_dbus_method_invocation_return_value(invocation, nullptr);
}

GVariant* StatusNotifierWatcher::onGetProperty(GDBusConnection*, const gchar*, const gchar*,
                                               const gchar*, const gchar* name, GError**,
                                               gpointer data) {
  auto* self = static_cast<StatusNotifierWatcher*>(data);
  if (g_str_equal(name, "IsStatusNotifierHostRegistered")) return g_variant_new_boolean(TRUE);
  if (g_str_equal(name, "ProtocolVersion")) return g_variant_new_int32(0);
  GVariantBuilder items;
  // The explicit type lets an empty list be built as well.
  g_variant_builder_init(&items, G_VARIANT_TYPE("as"));
  for (const auto& item : self->items_) {
    // Bus name and path are joined without a separator, as the path brings its slash:
    // ":1.7/StatusNotifierItem".
    g_variant_builder_add(&items, "s", (item.busName() + item.objectPath()).c_str());
  }
  return g_variant_builder_end(&items);
}

}  // namespace pelaso::test
