// What the relay's coroutines share: the service client, the clock, the rules, the executors and
// the relay's own callbacks. Owned by Relay and outliving every coroutine that uses it.
#pragma once

// clang-format off
#include <utility>  // before the Asio awaitable headers: Boost 1.74 needs it there
// clang-format on

#include <atomic>
#include <boost/asio/thread_pool.hpp>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "net/proxy_env.h"
#include "relay/io_pool.h"
#include "relay/name_lookup.h"
#include "relay/relay_allowed.h"
#include "relay/relay_clock.h"
#include "relay/stream_slots.h"
#include "relay/ws_transport.h"

namespace pelaso::service {
class Client;
}

namespace pelaso::relay {

// Loops and streams alive right now, for diagnostics and tests.
struct RelayCounters {
  std::atomic<int> loops{0};
  std::atomic<int> streams{0};
};

// Counts one while it lives.
class Counted {
 public:
  explicit Counted(std::atomic<int>& counter) : counter_(counter) { ++counter_; }
  ~Counted() { --counter_; }
  Counted(const Counted&) = delete;
  Counted& operator=(const Counted&) = delete;

 private:
  std::atomic<int>& counter_;
};

struct RelayContext {
  service::Client& api;
  RelayClock& clock;
  RelayDomains domains;
  NameLookup& serviceLookup;  // the service's host (and a proxy's): control and stream connections
  NameLookup& targetLookup;   // the hosts that "dial" names, apart so they never hold up the rest
  bool permitLoopback;        // test builds: stream targets may be on loopback
  net::EnvLookup environment;
  std::shared_ptr<TlsSettings> tls;
  std::chrono::milliseconds handshakeTimeout;
  std::chrono::milliseconds connectTimeout;
  // A control connection that receives no frame for this long ends itself (pings go out after
  // half of it).
  std::chrono::milliseconds controlIdleTimeout;
  IoPool& network;                     // loops and streams, each on a strand of its own
  boost::asio::thread_pool& blocking;  // blocking service calls: the listing, refreshes
  std::function<std::string()> relayID;
  std::function<std::string()> relayLabel;
  // Records loop `run` of an organisation as connected or not.
  std::function<void(const std::string& org, std::uint64_t run, bool open)> setOnline;
  RelayCounters counters;
  StreamSlots slots;
  std::atomic<std::uint64_t> lastRun{0};
};

}  // namespace pelaso::relay
