// TCP connections of the relay: name lookup, the vetting of a stream target's addresses, and the
// connect, aborted by the dial's guard.
#pragma once

// clang-format off
#include <utility>  // before the Asio awaitable headers: Boost 1.74 needs it there
// clang-format on

#include <boost/asio/awaitable.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <chrono>
#include <string>

#include "relay/dial_guard.h"
#include "relay/name_lookup.h"

namespace pelaso::relay {

// Which addresses a connection may use.
struct Reach {
  bool publicOnly = false;      // a stream's target: global unicast addresses, not this PC's
  bool permitLoopback = false;  // ... and loopback too (test builds: the test peers)
};

// Resolves host:port and connects to the first address that answers, on the calling
// coroutine's strand. Throws std::runtime_error "connect <host:port>: <reason>" ("timed out"
// when the guard's deadline passed, "no public address (<dropped>)" when vetting left none).
boost::asio::awaitable<boost::asio::ip::tcp::socket> connectTcp(DialGuard& guard,
                                                                NameLookup& lookup,
                                                                const std::string& host,
                                                                const std::string& port,
                                                                Reach reach = {});

// TCP keep-alive probes after `idle` of silence, every `idle` after that.
void setKeepAlive(boost::asio::ip::tcp::socket& socket, std::chrono::seconds idle);

}  // namespace pelaso::relay
