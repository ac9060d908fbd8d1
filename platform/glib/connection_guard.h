// Keeps a libsoup server's connections bounded. libsoup 3.2 loses track of a kept-alive
// connection whose client hangs up before its next request (the socket stays in CLOSE-WAIT for
// good), has no idle time-out and takes every connection it is offered. So the guard, following
// every connection through the server's signals on the server's own main context,
//   - ends every answer's connection after it (Connection: close; loopback connections cost
//     little), so no connection is ever kept alive,
//   - ends a connection that waited longer than the idle time for its request's head (one begun
//     but never finished counts as waiting), and
//   - holds at most a cap of connections: one more ends the longest-waiting one, or itself when
//     every one is busy answering.
// A request being answered (a stream to a player, say) is never cut. WebSocket handshakes keep
// their connection, which then leaves the guard's care.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <unordered_map>

// As libsoup and GIO declare them; the header stays free of both.
typedef struct _SoupServer SoupServer;
typedef struct _SoupServerMessage SoupServerMessage;
typedef struct _GSocket GSocket;
typedef struct _GSource GSource;
typedef struct _GMainContext GMainContext;

namespace pelaso::platform::glib {

struct ConnectionLimits {
  std::size_t maxConnections = 128;
  std::chrono::seconds idle{10};
};
inline constexpr ConnectionLimits kDefaultConnectionLimits{};

class ConnectionGuard {
 public:
  // Runs on `context` (the server's), from construction to destruction. Destroy it before the
  // server goes.
  ConnectionGuard(SoupServer* server, GMainContext* context,
                  ConnectionLimits limits = kDefaultConnectionLimits);
  ~ConnectionGuard();
  ConnectionGuard(const ConnectionGuard&) = delete;
  ConnectionGuard& operator=(const ConnectionGuard&) = delete;

  // The connection ends once this message's answer is sent.
  static void closeAfterAnswer(SoupServerMessage* message);

 private:
  struct Connection {
    bool busy = false;              // its request's head arrived
    std::int64_t waitingSince = 0;  // g_get_monotonic_time()
  };

  void started(SoupServerMessage* message);
  void gotHeaders(SoupServerMessage* message);
  void finished(SoupServerMessage* message);
  void sweep();
  void forget(GSocket* socket);
  // Makes room for one more; false when every connection is busy.
  bool makeRoom();

  SoupServer* server_;
  ConnectionLimits limits_;
  GSource* timer_ = nullptr;
  std::unordered_map<GSocket*, Connection> connections_;  // each socket holds a reference
};

}  // namespace pelaso::platform::glib
