// This PC as a relay: its identity, the on/off switch, the supervisor that keeps one control
// connection per organisation of the signed-in user, the online state ("relay" events, the tray)
// and the streams it carries. Everything network runs as coroutines on a small pool of threads,
// each with an io_context of its own; a thousand streams cost memory, not threads.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "net/proxy_env.h"
#include "relay/host_resolver.h"
#include "relay/name_lookup.h"
#include "relay/relay_allowed.h"
#include "relay/relay_identity.h"

namespace pelaso::service {
class Client;
}

namespace pelaso::relay {

class RelayClock;

// What the page receives from RelayState and SetRelay.
struct RelayState {
  bool enabled = false;
  bool online = false;  // at least one organisation's control connection is open
  std::string id;
  std::string label;
};

// {"enabled":..,"online":..,"id":..,"label":..}
std::string relayStateJson(const RelayState& state);

// The domains this build may relay to (pelaso::build::relayDomains).
RelayDomains buildRelayDomains();

// Receives a host event: its name and one JSON payload.
using EventSink = std::function<void(std::string name, std::string payloadJson)>;

struct RelayOptions {
  SettingsReader readSettings;  // relay_id and relay_enabled, read under the app's lock
  SettingsSaver saveSettings;   // changes them through the app's save
  // "relay" with true or false after every change of an organisation's connection. Called on
  // the relay's threads with no lock of the relay held.
  EventSink emit;
  // Runs after every such change and after set(): refresh the tray. Same threads, no lock held.
  std::function<void()> stateChanged;
  RelayDomains domains = buildRelayDomains();
  net::EnvLookup environment;         // proxies; empty: this process's environment
  HostNameReader hostName;            // empty: gethostname()
  std::shared_ptr<RelayClock> clock;  // back-off and listing waits; null: real time
  std::size_t threads = 2;            // network threads
  std::chrono::milliseconds handshakeTimeout{std::chrono::seconds(20)};
  std::chrono::milliseconds connectTimeout{std::chrono::seconds(15)};
  std::chrono::milliseconds lookupTimeout{kLookupTimeout};  // each name lookup
  // A control connection with no frame for this long ends itself; pings go out after half of it.
  std::chrono::milliseconds controlIdleTimeout{std::chrono::seconds(90)};
#ifdef PELASO_RELAY_TEST_HOOKS
  // Test builds only: answers names before the system's resolver (nullopt leaves a name to it);
  // its answers for stream targets are vetted like any others, loopback passing only with
  // permitLoopback, where the test peers listen.
  HostResolver resolve;
  bool permitLoopback = false;
#endif
};

class Relay {
 public:
  // Raises the descriptor limit if it is low (relay/descriptor_limit.h) and starts the network
  // threads; nothing connects before sync() finds relaying on and a session.
  Relay(service::Client& api, RelayOptions options);
  // Stops the supervisor, closes every connection and joins the threads. A listing or refresh
  // in flight holds this up to the client's time-out.
  ~Relay();
  Relay(const Relay&) = delete;
  Relay& operator=(const Relay&) = delete;

  // relayID: the identifier, made and stored on first use. Any thread.
  std::string id();
  // relayLabel: the host name, or "PC". Any thread.
  std::string label();
  // RelayState. Any thread; takes the app's lock and the relay's one after the other.
  RelayState state();
  // SetRelay: stores the switch, syncs, refreshes the tray, returns the state after the change.
  // Returns at once; connections close in the background. Any thread.
  RelayState set(bool on);
  // syncRelay: restarts the supervisor when relaying is on and a session exists, stops it
  // otherwise. Any thread.
  void sync();
  // Stops the supervisor (shutdown). Any thread.
  void stop();

  // At least one organisation's control connection is open. Any thread.
  bool online() const;

  // Organisation loops and streams alive right now, stopped runs included (diagnostics).
  struct Activity {
    int loops = 0;
    int streams = 0;
  };
  Activity activity() const;

 private:
  void setOnline(const std::string& org, std::uint64_t run, bool open);

  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace pelaso::relay
