/*
 * Shows desktop notifications by calling the notification service on the session bus and listens
 * to two of its signals. A successful show stores the id the service gave, and that id leads a
 * later click back to the notification's user data and the click handler. Withdrawing or a close
 * signal removes the entry. This bookkeeping sits in one State behind a mutex, which is not held
 * during calls to the bus or to the click handler. The bus calls block the calling thread until
 * the service answers or the call fails.
 */
#include "platform/gtk/freedesktop_notifier.h"

#include <gio/gio.h>

#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>

namespace pelaso::platform {

namespace {

constexpr const char* kService = "org.freedesktop.Notifications";
constexpr const char* kPath = "/org/freedesktop/Notifications";
constexpr const char* kInterface = "org.freedesktop.Notifications";
constexpr const char* kDefaultAction = "default";

struct ErrorFree {
  void operator()(GError* error) const { g_error_free(error); }
};
using ErrorPtr = std::unique_ptr<GError, ErrorFree>;

// What the signal subscriptions share with the notifier; they hold it weakly, so a click that
// arrives while the notifier goes away finds nothing to call.
struct State {
  // Guards the three members below; signal callbacks and the notifier's methods may run on
  // different threads.
  std::mutex mu;
  std::map<std::string, guint32> serverIds;   // our id -> the service's id
  std::map<guint32, NotificationData> shown;  // the service's id -> user data
  Notifier::ClickHandler onClick;

  // The caller holds mu. serverIds is keyed by our id, so it is searched by value: with "a" -> 7,
  // forget(7) erases shown[7] and "a". An unknown id changes nothing.
  void forget(guint32 serverId) {
    shown.erase(serverId);
    std::erase_if(serverIds, [serverId](const auto& entry) { return entry.second == serverId; });
  }
};

using WeakState = std::weak_ptr<State>;

// The text with markup's special characters as entities, for a server that reads markup.
std::string escapeMarkup(const std::string& text) {
  // For example, "R&D" becomes "R&amp;D", which a markup reader shows as "R&D" again.
  gchar* escaped = g_markup_escape_text(text.c_str(), static_cast<gssize>(text.size()));
  std::string out(escaped);
  g_free(escaped);
  return out;
}

// Whether the notification server reads markup in bodies; asked on every notification, since
// the server may be replaced while the app runs. No answer counts as plain text.
bool readsBodyMarkup(GDBusConnection* bus) {
  GVariant* reply = g_dbus_connection_call_sync(bus, kService, kPath, kInterface, "GetCapabilities",
                                                nullptr, G_VARIANT_TYPE("(as)"),
                                                G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
  if (!reply) return false;
  GVariantIter* capabilities = nullptr;
  g_variant_get(reply, "(as)", &capabilities);
  bool markup = false;
  const gchar* capability = nullptr;
  // "&s" borrows each string from the reply, so nothing is freed per turn and the reply must
  // outlive the loop.
  while (g_variant_iter_loop(capabilities, "&s", &capability)) {
    markup = markup || std::string_view(capability) == "body-markup";
  }
  g_variant_iter_free(capabilities);
  g_variant_unref(reply);
  return markup;
}

void onActionInvoked(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                     GVariant* parameters, gpointer data) {
  // The lock keeps State alive until this callback returns, even if the notifier is destroyed
  // meanwhile.
  auto state = static_cast<WeakState*>(data)->lock();
  if (!state || !g_variant_is_of_type(parameters, G_VARIANT_TYPE("(us)"))) return;
  guint32 serverId = 0;
  const gchar* action = nullptr;
  g_variant_get(parameters, "(u&s)", &serverId, &action);
  if (std::string_view(action) != kDefaultAction) return;
  NotificationData userData;
  Notifier::ClickHandler handler;
  {
    // Data and handler are copied under the lock and the handler runs after it is released, so it
    // may call show, withdraw or onClick without blocking on this mutex. The entry stays until the
    // notification is closed or withdrawn.
    std::lock_guard lock(state->mu);
    const auto found = state->shown.find(serverId);
    if (found == state->shown.end()) return;  // another program's notification
    userData = found->second;
    handler = state->onClick;
  }
  if (handler) handler(userData);
}

void onNotificationClosed(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                          GVariant* parameters, gpointer data) {
  auto state = static_cast<WeakState*>(data)->lock();
  if (!state || !g_variant_is_of_type(parameters, G_VARIANT_TYPE("(uu)"))) return;
  guint32 serverId = 0;
  guint32 reason = 0;
  g_variant_get(parameters, "(uu)", &serverId, &reason);
  // The reason makes no difference: expired, dismissed and closed by a call all end the entry. An
  // id that is not ours finds nothing to erase.
  std::lock_guard lock(state->mu);
  state->forget(serverId);
}

void deleteWeakState(gpointer data) { delete static_cast<WeakState*>(data); }

class FreedesktopNotifier final : public Notifier {
 public:
  // A missing session bus does not throw. The message is kept, show returns it each time, and
  // withdraw does nothing.
  explicit FreedesktopNotifier(FreedesktopNotifierOptions options)
      : options_(std::move(options)), state_(std::make_shared<State>()) {
    GError* error = nullptr;
    bus_ = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (!bus_) {
      busError_ = error ? error->message : "no session bus";
      if (error) g_error_free(error);
      return;
    }
    actionSubscription_ = subscribe("ActionInvoked", onActionInvoked);
    closedSubscription_ = subscribe("NotificationClosed", onNotificationClosed);
  }

  ~FreedesktopNotifier() override {
    if (!bus_) return;
    g_dbus_connection_signal_unsubscribe(bus_, actionSubscription_);
    g_dbus_connection_signal_unsubscribe(bus_, closedSubscription_);
    g_object_unref(bus_);
  }

  FreedesktopNotifier(const FreedesktopNotifier&) = delete;
  FreedesktopNotifier& operator=(const FreedesktopNotifier&) = delete;

  std::optional<std::string> show(const Notification& n) override {
    if (!bus_) return busError_;
    GVariantBuilder actions;
    // The list is flat pairs of key and label: "default" is the key that comes back in
    // ActionInvoked, "Buka" the text a server may show.
    g_variant_builder_init(&actions, G_VARIANT_TYPE("as"));
    g_variant_builder_add(&actions, "s", kDefaultAction);
    g_variant_builder_add(&actions, "s", "Buka");
    GVariantBuilder hints;
    g_variant_builder_init(&hints, G_VARIANT_TYPE("a{sv}"));
    if (!options_.desktopEntry.empty()) {
      g_variant_builder_add(&hints, "{sv}", "desktop-entry",
                            g_variant_new_string(options_.desktopEntry.c_str()));
    }
    if (!n.category.empty()) {
      g_variant_builder_add(&hints, "{sv}", "category", g_variant_new_string(n.category.c_str()));
    }
    // Subtitle "Team" and body "Hi" give two lines, "Team" above "Hi". Joined before escaping, so
    // both parts are escaped.
    std::string body = n.subtitle.empty() ? n.body : n.subtitle + "\n" + n.body;
    // The summary is plain text for every server; only the body may be read as markup.
    if (readsBodyMarkup(bus_)) body = escapeMarkup(body);
    // 0 replaces no earlier notification, the empty string names no icon, and -1 leaves the expiry
    // to the server. g_variant_new uses up both builders, and the call below takes over the
    // floating parameters, so none of them is freed here.
    GVariant* parameters = g_variant_new("(susssasa{sv}i)", options_.appName.c_str(), 0u, "",
                                         n.title.c_str(), body.c_str(), &actions, &hints, -1);

    GError* rawError = nullptr;
    GVariant* reply = g_dbus_connection_call_sync(bus_, kService, kPath, kInterface, "Notify",
                                                  parameters, G_VARIANT_TYPE("(u)"),
                                                  G_DBUS_CALL_FLAGS_NONE, -1, nullptr, &rawError);
    if (!reply) {
      ErrorPtr error(rawError);
      return std::string(error ? error->message : "notification failed");
    }
    guint32 serverId = 0;
    g_variant_get(reply, "(u)", &serverId);
    g_variant_unref(reply);

    std::lock_guard lock(state_->mu);
    // Both directions are stored together: id "a" answered with 7 gives serverIds["a"] = 7 for
    // withdraw and shown[7] for clicks. Showing "a" again points it at the newer number.
    state_->serverIds[n.id] = serverId;
    state_->shown[serverId] = n.userData;
    return std::nullopt;
  }

  void withdraw(const std::string& id) override {
    if (!bus_) return;
    guint32 serverId = 0;
    {
      // Forgotten before the service is asked, so a click still on its way is ignored. The block
      // ends the lock before the blocking call, which would otherwise hold up the signal
      // callbacks.
      std::lock_guard lock(state_->mu);
      const auto found = state_->serverIds.find(id);
      if (found == state_->serverIds.end()) return;
      serverId = found->second;
      state_->forget(serverId);
    }
    GError* rawError = nullptr;
    GVariant* reply = g_dbus_connection_call_sync(
        bus_, kService, kPath, kInterface, "CloseNotification", g_variant_new("(u)", serverId),
        nullptr, G_DBUS_CALL_FLAGS_NONE, -1, nullptr, &rawError);
    ErrorPtr ignored(rawError);  // already gone is fine
    if (reply) g_variant_unref(reply);
  }

  void onClick(ClickHandler handler) override {
    // The handler is read at click time, so a new one also serves notifications already on screen.
    std::lock_guard lock(state_->mu);
    state_->onClick = std::move(handler);
  }

 private:
  guint subscribe(const char* member, GDBusSignalCallback callback) {
    // Each subscription gets a weak pointer of its own on the heap. release() hands it to GLib,
    // which frees it through deleteWeakState once the subscription is gone.
    return g_dbus_connection_signal_subscribe(
        bus_, kService, kInterface, member, kPath, nullptr, G_DBUS_SIGNAL_FLAGS_NONE, callback,
        std::make_unique<WeakState>(state_).release(), deleteWeakState);
  }

  FreedesktopNotifierOptions options_;
  std::shared_ptr<State> state_;
  GDBusConnection* bus_ = nullptr;
  std::string busError_;
  guint actionSubscription_ = 0;
  guint closedSubscription_ = 0;
};

}  // namespace

std::unique_ptr<Notifier> makeFreedesktopNotifier(FreedesktopNotifierOptions options) {
  return std::make_unique<FreedesktopNotifier>(std::move(options));
}

}  // namespace pelaso::platform
