// clang-format off
#include <utility>  // before the Asio awaitable headers: Boost 1.74 needs it there
// clang-format on

#include "relay/relay.h"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/strand.hpp>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <stop_token>
#include <thread>
#include <vector>

#include "build_config.h"
#include "relay/descriptor_limit.h"
#include "relay/io_pool.h"
#include "relay/relay_clock.h"
#include "relay/relay_context.h"
#include "relay/relay_online.h"
#include "relay/relay_protocol.h"
#include "service/client.h"

namespace pelaso::relay {

namespace asio = boost::asio;

std::string relayStateJson(const RelayState& state) {
  nlohmann::ordered_json out;
  out["enabled"] = state.enabled;
  out["online"] = state.online;
  out["id"] = state.id;
  out["label"] = state.label;
  return out.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

RelayDomains buildRelayDomains() {
  return {std::string(build::relayDomains[0]), std::string(build::relayDomains[1])};
}

namespace {

#ifdef PELASO_RELAY_TEST_HOOKS
HostResolver testResolver(const RelayOptions& options) { return options.resolve; }
bool testPermitsLoopback(const RelayOptions& options) { return options.permitLoopback; }
#else
HostResolver testResolver(const RelayOptions&) { return {}; }
bool testPermitsLoopback(const RelayOptions&) { return false; }
#endif

// Lookup threads: a few for the hosts that "dial" names, so that one that hangs leaves the
// others free; one more pool for the service's own host.
constexpr std::size_t kTargetLookupThreads = 4;
constexpr std::size_t kServiceLookupThreads = 2;

}  // namespace

struct Relay::Impl {
  Impl(service::Client& api, RelayOptions opts, Relay& relay)
      : options(std::move(opts)),
        descriptors(ensureDescriptorLimit()),
        clock(options.clock ? options.clock : std::make_shared<SteadyRelayClock>()),
        network(options.threads),
        blocking(1),
        serviceLookup(kServiceLookupThreads, options.lookupTimeout, testResolver(options)),
        targetLookup(kTargetLookupThreads, options.lookupTimeout, testResolver(options)),
        ctx{.api = api,
            .clock = *clock,
            .domains = options.domains,
            .serviceLookup = serviceLookup,
            .targetLookup = targetLookup,
            .permitLoopback = testPermitsLoopback(options),
            .environment = options.environment ? options.environment : net::processEnvironment(),
            .tls = makeTlsSettings(),
            .handshakeTimeout = options.handshakeTimeout,
            .connectTimeout = options.connectTimeout,
            .controlIdleTimeout = options.controlIdleTimeout,
            .network = network,
            .blocking = blocking,
            .relayID = [&relay] { return relay.id(); },
            .relayLabel = [&relay] { return relay.label(); },
            .setOnline = [&relay](const std::string& org, std::uint64_t run,
                                  bool open) { relay.setOnline(org, run, open); }} {}

  RelayOptions options;
  DescriptorLimit descriptors;
  std::shared_ptr<RelayClock> clock;
  IoPool network;
  asio::thread_pool blocking;  // one thread: listings and refreshes are rare
  // Declared after the network threads: a lookup still running in the system's resolver is
  // waited for before the io_contexts, to which it posts its answer, go away.
  NameLookup serviceLookup;
  NameLookup targetLookup;
  RelayContext ctx;

  mutable std::mutex mu;                       // guards supervisor and online
  std::optional<std::stop_source> supervisor;  // the running supervisor's; none when stopped
  OnlineOrgs online;
};

Relay::Relay(service::Client& api, RelayOptions options)
    : impl_(std::make_unique<Impl>(api, std::move(options), *this)) {}

Relay::~Relay() {
  stop();
  // Blocking calls first: their results resume coroutines on the network threads, which then
  // end, since everything is stopped; the threads return once no work is left.
  impl_->blocking.join();
  impl_->network.release();
  impl_->network.join();
}

std::string Relay::id() {
  return relayID(impl_->options.readSettings, impl_->options.saveSettings);
}

std::string Relay::label() { return relayLabel(impl_->options.hostName); }

RelayState Relay::state() {
  RelayState state;
  state.enabled = impl_->options.readSettings().enabled;
  state.online = online();
  state.id = id();
  state.label = label();
  return state;
}

RelayState Relay::set(bool on) {
  impl_->options.saveSettings([on](RelaySettings& s) { s.enabled = on; });
  sync();
  if (impl_->options.stateChanged) impl_->options.stateChanged();
  return state();
}

void Relay::sync() {
  const bool enabled = impl_->options.readSettings().enabled;
  const bool session = !impl_->ctx.api.tokens().access.empty();
  std::lock_guard lock(impl_->mu);
  if (impl_->supervisor) {
    impl_->supervisor->request_stop();
    impl_->supervisor.reset();
  }
  if (!enabled || !session) return;
  impl_->supervisor.emplace();
  asio::co_spawn(impl_->network.nextStrand(), relayOrgs(impl_->ctx, impl_->supervisor->get_token()),
                 asio::detached);
}

void Relay::stop() {
  std::lock_guard lock(impl_->mu);
  if (impl_->supervisor) {
    impl_->supervisor->request_stop();
    impl_->supervisor.reset();
  }
}

bool Relay::online() const {
  std::lock_guard lock(impl_->mu);
  return impl_->online.any();
}

Relay::Activity Relay::activity() const {
  return {impl_->ctx.counters.loops.load(), impl_->ctx.counters.streams.load()};
}

void Relay::setOnline(const std::string& org, std::uint64_t run, bool open) {
  bool any = false;
  {
    std::lock_guard lock(impl_->mu);
    any = impl_->online.set(org, run, open);
  }
  if (impl_->options.emit) impl_->options.emit("relay", any ? "true" : "false");
  if (impl_->options.stateChanged) impl_->options.stateChanged();
}

}  // namespace pelaso::relay
