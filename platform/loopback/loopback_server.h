// An HTTP server on 127.0.0.1 for the page's loopback uses (the media endpoint for <video> and
// <audio>, browser mode): Boost.Beast on an io_context thread of its own, so no answer ever waits
// on the shell's thread, and the same code on Linux and Windows. Every connection is bounded:
//   - every answer ends its connection (Connection: close; loopback connections cost little),
//   - a connection that waited longer than the idle time for its request (one begun but never
//     finished counts as waiting) is ended, and
//   - at most a cap of connections are held: one more ends the longest-waiting one, or itself when
//     every one is busy answering.
// A request being answered (a stream to a player, say) is never cut. A WebSocket keeps its
// connection, which then leaves the cap's count; it ends when its peer closes it or the server
// stops.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/bounded_pool.h"
#include "platform/shell.h"

namespace pelaso::platform::loopback {

struct ServerLimits {
  std::size_t maxConnections = 128;
  std::chrono::milliseconds idle{std::chrono::seconds(10)};
  // Bytes of a streamed answer handed to the server but not yet sent: past this the worker
  // waits, so a slow reader never makes the host hold a whole file.
  std::size_t maxQueued = std::size_t{1} << 20;
  PoolLimits workers;  // for streamed answers; 503 when they are all taken
};
inline constexpr ServerLimits kDefaultServerLimits{};

// A request as its client sent it (the body, if any, is read and dropped).
struct Request {
  std::string method;
  std::string target;  // as sent: "/path?query"
  Headers headers;     // in the order sent

  // The first value of a header, compared without regard to case; "" when absent.
  std::string header(std::string_view name) const;
  std::string_view path() const;   // the target up to "?"
  std::string_view query() const;  // after "?", "" when none
  // A WebSocket handshake ("Upgrade: websocket").
  bool upgrade() const;
};

// One WebSocket connection, text messages only. Thread-safe.
class WebSocket {
 public:
  virtual ~WebSocket() = default;
  // Queued and sent in order; dropped once the connection is closing.
  virtual void send(std::string text) = 0;
  // Starts a clean close (1001, going away).
  virtual void close() = 0;
  virtual bool open() const = 0;
};

// Both run on the server's thread and must not block.
struct SocketHandlers {
  std::function<void(const std::shared_ptr<WebSocket>&, std::string text)> onText;
  // Once, when the connection has ended (either side, or the server stopping).
  std::function<void(const std::shared_ptr<WebSocket>&)> onClosed;
};

// What the server does with a request, as its router decides.
struct Route {
  enum class Kind { answer, stream, socket };

  // A whole answer sent at once: `body` must outlive it (static text, an embedded file).
  static Route answer(int status, std::string_view contentType, std::string_view body,
                      Headers headers = {});
  // An answer produced on a worker of the bounded pool (503 when it is full): `work` writes it
  // as it comes; returning ends the body, and one that never started answers 404.
  static Route stream(std::function<void(ResponseWriter&)> work, Headers headers = {});
  // Accepts the WebSocket handshake (the request must be one).
  static Route socket(SocketHandlers handlers, Headers headers = {});

  Kind kind = Kind::answer;
  int status = 404;
  std::string_view contentType;
  std::string_view body;
  std::function<void(ResponseWriter&)> work;
  SocketHandlers handlers;
  Headers headers;  // added to whatever answer goes out (the handshake's included)
};

// Runs on the server's thread for every whole request; must not block.
using Router = std::function<Route(const Request&)>;

// Header names compared without regard to case.
bool sameName(std::string_view a, std::string_view b);

// "404 page not found", the answer to everything a router does not serve.
Route notFound(Headers headers = {});

class Server {
 public:
  // Listening on 127.0.0.1:port (0 picks a free one) when it returns; connections wait in the
  // backlog until serve(). Throws std::runtime_error when it cannot listen.
  explicit Server(int port, ServerLimits limits = kDefaultServerLimits);
  // Stops listening, ends every connection (streams and WebSockets included; their handlers
  // hear of it) and joins the workers and the server's thread. A worker waiting for something
  // else than its reader (the service) is not interrupted here: stop that source first.
  ~Server();
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  // Starts taking connections, each request going to `router`. Once.
  void serve(Router router);
  // The port it listens on. Thread-safe.
  int port() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace pelaso::platform::loopback
