// Name lookups of the relay, on a small pool of threads apart from the network threads and each
// under its own deadline: the system's resolver blocks, and a lookup that hangs must hold up
// neither the other dials nor the stream and control connections.
#pragma once

// clang-format off
#include <utility>  // before the Asio awaitable headers: Boost 1.74 needs it there
// clang-format on

#include <boost/asio/awaitable.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/thread_pool.hpp>
#include <chrono>
#include <string>
#include <vector>

#include "relay/dial_guard.h"
#include "relay/host_resolver.h"

namespace pelaso::relay {

inline constexpr std::chrono::seconds kLookupTimeout{10};

class NameLookup {
 public:
  // `resolve` (test builds) answers first; nullopt from it leaves the name to the system.
  NameLookup(std::size_t threads, std::chrono::milliseconds timeout, HostResolver resolve = {});
  // Waits for lookups still running in the system's resolver.
  ~NameLookup();
  NameLookup(const NameLookup&) = delete;
  NameLookup& operator=(const NameLookup&) = delete;

  // The addresses of host:port. An IP address is taken as it is; a name is looked up on the
  // pool while the calling coroutine waits on its strand. Throws std::runtime_error with the
  // reason ("lookup timed out", the resolver's text), or operation_aborted when the guard aborts.
  boost::asio::awaitable<std::vector<boost::asio::ip::tcp::endpoint>> resolve(
      DialGuard& guard, const std::string& host, const std::string& port);

 private:
  boost::asio::thread_pool pool_;
  std::chrono::milliseconds timeout_;
  HostResolver resolve_;
};

}  // namespace pelaso::relay
