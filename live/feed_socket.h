// One WebSocket connection of a feed: dial (directly or through an HTTP CONNECT tunnel), TLS
// for wss, the handshake under one deadline, then every message until the connection ends.
// The only Beast translation unit of live/: keep Beast out of every other file here.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>

#include "net/feed_address.h"
#include "net/proxy_env.h"

namespace pelaso::live {

inline constexpr std::size_t kFeedMessageLimit = std::size_t{16} << 20;

struct FeedDial {
  net::FeedUrl url;
  std::optional<net::ProxyServer> proxy;
  // Name resolution, connect, proxy tunnel, TLS and the WebSocket handshake together.
  std::chrono::milliseconds handshakeTimeout{std::chrono::seconds(45)};
  // A longer message closes the connection (the feed then reconnects).
  std::size_t messageLimit = kFeedMessageLimit;
};

struct FeedSocketEnd {
  bool opened = false;  // the WebSocket handshake had completed
  std::string error;    // how it ended: the dial's failure or the read that failed
};

// A whole message, text or binary; valid only during the call.
using FeedMessageFn = std::function<void(std::string_view data, bool binary)>;

// Runs on the calling thread: dials, runs onOpen once the WebSocket is open, then hands over
// each message in arrival order until the server closes, the network fails or `stop` is
// requested. A stop request closes the connection at once, also in the middle of a dial or a
// blocked read. A message over dial.messageLimit ends the connection; no read time-out; pings
// are answered.
FeedSocketEnd runFeedSocket(const FeedDial& dial, std::stop_token stop,
                            const std::function<void()>& onOpen, const FeedMessageFn& onMessage);

}  // namespace pelaso::live
