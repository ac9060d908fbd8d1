/*
 * Follows each accepted connection in one map, from its first request to its end. The server's
 * signals move an entry between waiting and busy, while a timer sweeps out sockets that are closed
 * or have waited too long. At the cap, a newcomer triggers the same sweep and then the eviction of
 * the longest waiter. There is no lock: signals, timer, construction and destruction must all
 * happen on the context's thread.
 */
#include "platform/glib/connection_guard.h"

#include <libsoup/soup.h>
#include <sys/socket.h>

#include <vector>

namespace pelaso::platform::glib {
namespace {

// With the default idle time of 10 s, a silent connection is ended at about 10.5 s at the latest.
constexpr guint kSweepMs = 500;

// Only for a connection that waits for its request's head: libsoup's read sees the end of the
// stream and closes the connection itself, so its own state goes with the descriptor.
void end(GSocket* socket) {
  // shutdown leaves the descriptor open, so its number cannot pass to another file while the
  // GSocket still uses it.
  if (!g_socket_is_closed(socket)) ::shutdown(g_socket_get_fd(socket), SHUT_RDWR);
}

}  // namespace

ConnectionGuard::ConnectionGuard(SoupServer* server, GMainContext* context, ConnectionLimits limits)
    : server_(server), limits_(limits) {
  g_signal_connect(server, "request-started",
                   G_CALLBACK(+[](SoupServer*, SoupServerMessage* message, gpointer self) {
                     static_cast<ConnectionGuard*>(self)->started(message);
                   }),
                   this);
  g_signal_connect(server, "request-read",
                   G_CALLBACK(+[](SoupServer*, SoupServerMessage* message, gpointer self) {
                     static_cast<ConnectionGuard*>(self)->gotHeaders(message);
                   }),
                   this);
  for (const char* signal : {"request-finished", "request-aborted"}) {
    g_signal_connect(server, signal,
                     G_CALLBACK(+[](SoupServer*, SoupServerMessage* message, gpointer self) {
                       static_cast<ConnectionGuard*>(self)->finished(message);
                     }),
                     this);
  }
  // g_timeout_add would attach to the global default context; a source made by hand can go on the
  // server's own.
  timer_ = g_timeout_source_new(kSweepMs);
  g_source_set_callback(
      timer_,
      +[](gpointer self) -> gboolean {
        static_cast<ConnectionGuard*>(self)->sweep();
        return G_SOURCE_CONTINUE;
      },
      this, nullptr);
  g_source_attach(timer_, context);
}

ConnectionGuard::~ConnectionGuard() {
  // Destroying detaches the source from its context. Unref alone would leave the context's
  // reference, and the timer would fire on a dead guard.
  g_source_destroy(timer_);
  g_source_unref(timer_);
  g_signal_handlers_disconnect_by_data(server_, this);
  for (auto& [socket, connection] : connections_) g_object_unref(socket);
}

void ConnectionGuard::closeAfterAnswer(SoupServerMessage* message) {
  soup_message_headers_replace(soup_server_message_get_response_headers(message), "Connection",
                               "close");
}

// A new connection: libsoup starts each one's first request as it accepts it.
void ConnectionGuard::started(SoupServerMessage* message) {
  GSocket* socket = soup_server_message_get_socket(message);
  // A further request on a known socket keeps its entry, and a null socket never becomes a key.
  if (socket == nullptr || connections_.count(socket) != 0) return;
  if (connections_.size() >= limits_.maxConnections && !makeRoom()) {
    // The refused socket gets no entry, so its later signals find nothing and return.
    end(socket);
    return;
  }
  // The reference keeps the address from being reused by a new socket while it is still a key
  // here.
  connections_.emplace(G_SOCKET(g_object_ref(socket)), Connection{false, g_get_monotonic_time()});
}

void ConnectionGuard::gotHeaders(SoupServerMessage* message) {
  auto found = connections_.find(soup_server_message_get_socket(message));
  if (found == connections_.end()) return;
  found->second.busy = true;
  // A WebSocket handshake keeps its connection; every other answer ends it.
  const char* upgrade =
      soup_message_headers_get_one(soup_server_message_get_request_headers(message), "Upgrade");
  // Only the header's presence counts. If the handshake is answered with anything but 101,
  // finished() sets the connection back to waiting and the idle time applies.
  if (upgrade == nullptr) closeAfterAnswer(message);
}

void ConnectionGuard::finished(SoupServerMessage* message) {
  GSocket* socket = soup_server_message_get_socket(message);
  auto found = connections_.find(socket);
  if (found == connections_.end()) return;
  if (soup_server_message_get_status(message) == SOUP_STATUS_SWITCHING_PROTOCOLS) {
    forget(socket);  // a WebSocket now: it ends when its page closes it
    return;
  }
  // libsoup closes it now; until the sweep sees that, it counts as waiting.
  found->second = {false, g_get_monotonic_time()};
}

void ConnectionGuard::forget(GSocket* socket) {
  auto found = connections_.find(socket);
  if (found == connections_.end()) return;
  connections_.erase(found);
  // Comes last because it may free the socket; callers must not touch the pointer afterwards.
  g_object_unref(socket);
}

bool ConnectionGuard::makeRoom() {
  // Closed sockets keep their entries until a sweep, so dropping those first may spare a live
  // connection.
  sweep();
  if (connections_.size() < limits_.maxConnections) return true;
  GSocket* oldest = nullptr;
  std::int64_t since = G_MAXINT64;
  for (auto& [socket, connection] : connections_) {
    // With one busy since 50 and two waiting since 300 and 200, the one at 200 is picked.
    if (!connection.busy && connection.waitingSince < since) {
      oldest = socket;
      since = connection.waitingSince;
    }
  }
  if (oldest == nullptr) return false;
  end(oldest);
  forget(oldest);
  return true;
}

void ConnectionGuard::sweep() {
  const gint64 now = g_get_monotonic_time();
  const gint64 idleUs = std::chrono::microseconds(limits_.idle).count();
  // Collected first, since forget() erases from the map and would invalidate the loop's iterator.
  std::vector<GSocket*> gone;
  for (auto& [socket, connection] : connections_) {
    if (g_socket_is_closed(socket)) {
      gone.push_back(socket);
    } else if (!connection.busy && now - connection.waitingSince >= idleUs) {
      end(socket);
      gone.push_back(socket);
    }
  }
  for (GSocket* socket : gone) forget(socket);
}

}  // namespace pelaso::platform::glib
