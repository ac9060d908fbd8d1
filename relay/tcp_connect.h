// TCP connections of the relay: name resolution (through the injected resolver or the system's)
// and connect, aborted by the dial's guard.
#pragma once

// clang-format off
#include <utility>  // before the Asio awaitable headers: Boost 1.74 needs it there
// clang-format on

#include <boost/asio/awaitable.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <chrono>
#include <string>

#include "relay/dial_guard.h"
#include "relay/host_resolver.h"

namespace pelaso::relay {

// Resolves host:port and connects to the first address that answers, on the calling
// coroutine's strand. Throws std::runtime_error "connect <host:port>: <reason>" ("timed out"
// when the guard's deadline passed).
boost::asio::awaitable<boost::asio::ip::tcp::socket> connectTcp(DialGuard& guard,
                                                                const HostResolver& resolve,
                                                                const std::string& host,
                                                                const std::string& port);

// TCP keep-alive probes after `idle` of silence, every `idle` after that.
void setKeepAlive(boost::asio::ip::tcp::socket& socket, std::chrono::seconds idle);

}  // namespace pelaso::relay
