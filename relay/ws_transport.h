// The relay's WebSocket connections: the dial (directly or through an HTTP CONNECT tunnel, TLS
// for wss, the handshake under one deadline), whole messages for the control connection, and
// the byte bridge between a stream connection and a TCP connection. The only Beast translation
// unit of relay/: keep Beast out of every other file here.
#pragma once

// clang-format off
#include <utility>  // before the Asio awaitable headers: Boost 1.74 needs it there
// clang-format on

#include <boost/asio/awaitable.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <chrono>
#include <memory>
#include <optional>
#include <stdexcept>
#include <stop_token>
#include <string>
#include <vector>

#include "net/feed_address.h"
#include "net/proxy_env.h"
#include "relay/name_lookup.h"

namespace pelaso::relay {

// Trust settings for wss, made once and shared by every connection of the relay.
struct TlsSettings;
std::shared_ptr<TlsSettings> makeTlsSettings();

struct WsRequest {
  net::FeedUrl url;
  std::optional<net::ProxyServer> proxy;
  std::vector<std::pair<std::string, std::string>> headers;
  // Resolve, connect, proxy tunnel, TLS and the WebSocket handshake together.
  std::chrono::milliseconds timeout{std::chrono::seconds(20)};
  std::size_t readLimit = 0;  // the largest message read() takes; 0: no limit
  // Once open: with a non-zero figure a ping goes out after half of it without a received frame,
  // and the connection ends itself after all of it. Zero: no idle limit.
  std::chrono::milliseconds idleTimeout{0};
  std::shared_ptr<TlsSettings> tls;
};

class WsConnection {
 public:
  struct Impl;
  explicit WsConnection(std::shared_ptr<Impl> impl);
  ~WsConnection();
  WsConnection(const WsConnection&) = delete;
  WsConnection& operator=(const WsConnection&) = delete;

  // The next whole message, text or binary; throws when the connection fails or closes, or when
  // a message is longer than the request's readLimit (which closes the connection). On the
  // connection's strand, one read at a time.
  boost::asio::awaitable<std::string> read();

  // Queues a text message; queued messages go out whole, one after another. Errors are ignored.
  // Any thread.
  void send(std::string text);

  // Closes the socket at once, without a closing handshake. Any thread; twice is harmless.
  void closeNow();

  // Carries bytes both ways between `tcp` and this connection's binary messages: each piece read
  // from TCP (at most 32 KiB) goes out as one binary message, received binary data goes to TCP as
  // it arrives. A close with 1000 or 1001 is the end of the stream; a text message, another close
  // or a failure ends it too. When either side ends both are closed; `stop` closes both at once.
  // Returns when the stream connection's side has ended. On the connection's strand, which must
  // be the strand of `tcp` too.
  boost::asio::awaitable<void> carry(boost::asio::ip::tcp::socket tcp, std::stop_token stop);

 private:
  std::shared_ptr<Impl> impl_;
};

// How a dial ended: the open connection, or why not. Expected failures are values, not
// exceptions.
struct WsDialed {
  std::shared_ptr<WsConnection> connection;
  unsigned refusedStatus = 0;  // the HTTP status of a refused handshake
  std::string error;  // "handshake refused (HTTP 401)", "handshake timed out", the network's text
};

// Opens a WebSocket connection on the calling coroutine's strand, within the request's timeout;
// a stop request aborts at once.
boost::asio::awaitable<WsDialed> openWs(const WsRequest& request, NameLookup& lookup,
                                        std::stop_token stop);

}  // namespace pelaso::relay
