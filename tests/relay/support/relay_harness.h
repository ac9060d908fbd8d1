// A relay against the simulator process: a client signed in to it, settings in a temporary
// file, the "relay" events recorded, a manual clock, and relay domain names pointed at real TCP
// peers on loopback through the relay's resolver.
#pragma once

#include <condition_variable>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "relay/relay.h"
#include "service/client.h"
#include "tests/live/support/event_log.h"
#include "tests/relay/support/manual_clock.h"
#include "tests/relay/support/settings_file.h"
#include "tests/relay/support/tcp_peer.h"
#include "tests/support/sim_process.h"
#include "tests/support/temp_dir.h"

namespace pelaso::test {

inline constexpr const char* kBatik = "0b6f3c2a-7d41-4e8a-9c55-1f2e3d4c5b6a";
inline constexpr const char* kKlinik = "5e2d9a70-1c3b-4f6e-8a27-b94c0d1e2f38";
inline constexpr const char* kAgentEmail = "agent@demo.test";  // member of Batik only

struct HarnessOptions {
  std::string email = kOwnerEmail;
  std::size_t clockPasses = 0;  // waits the manual clock lets pass at once
  bool permitLoopback = true;   // stream targets on loopback (the test peers) pass the vetting
  std::chrono::milliseconds controlIdleTimeout{0};  // 0: the relay's own figure
  std::chrono::milliseconds dialTimeout{0};         // stream connects; 0: the relay's own
  std::chrono::milliseconds lookupTimeout{0};       // 0: the relay's own figure
  std::map<std::string, std::string> environment;   // proxies
  std::size_t threads = 0;                          // network threads; 0: the relay's own figure
};

// The relay's test resolver: names pointed at addresses, and names whose lookups block until
// the test lets them go.
struct TestResolver {
  std::mutex mu;
  std::condition_variable changed;
  std::map<std::string, std::vector<relay::ResolvedAddress>> answers;
  std::set<std::string> held;
  int blocked = 0;  // lookups waiting in held names right now

  std::optional<std::vector<relay::ResolvedAddress>> operator()(const std::string& host);
};

// Holds the relay's "relay" events on the thread that emits them (a network thread) while the
// test keeps it closed: what a busy network thread looks like to the coroutines queued on it.
struct EventGate {
  std::mutex mu;
  std::condition_variable changed;
  bool closed = false;
  int waiting = 0;  // events held right now

  void pass();
};

class RelayHarness {
 public:
  explicit RelayHarness(HarnessOptions options = {});
  ~RelayHarness();

  // Points `host` (a name under a relay domain) at 127.0.0.1:port.
  void target(const std::string& host, unsigned short port);
  // Lets the resolver answer `host` with these addresses, each with `port`.
  void answer(const std::string& host, const std::vector<std::string>& ips, unsigned short port);
  // Lookups of `host` block until release(); blocked() counts those waiting.
  void hold(const std::string& host);
  int blocked();
  void release();
  // "relay" events wait on their network thread until openEvents(); eventsHeld() counts them.
  void holdEvents();
  int eventsHeld();
  void openEvents();

  // The simulator's relay view (GET /__control/relay).
  nlohmann::json view() const { return sim.control("GET", "/relay"); }
  // Open control connections of an organisation, and how many it has opened so far.
  int controls(const std::string& org) const;
  int opened(const std::string& org) const;
  // The simulator's record of one stream.
  nlohmann::json stream(const std::string& id) const;
  // Asks the simulator to dial; returns the stream id.
  std::string dial(const std::string& org, const std::string& addr, std::size_t send = 0,
                   const std::string& stream = "");
  // Until the stream is no longer dialled or opening: its record.
  nlohmann::json settled(const std::string& id) const;

  SimProcess sim;
  TempDir dir{"pelaso-relay"};
  SettingsFile settings{dir.path() / "settings.json"};
  service::Client api;
  EventLog events;
  std::shared_ptr<ManualClock> clock;
  std::unique_ptr<relay::Relay> relay;

 private:
  std::shared_ptr<TestResolver> resolver_ = std::make_shared<TestResolver>();
  std::shared_ptr<EventGate> gate_ = std::make_shared<EventGate>();
};

// The first `size` bytes of the simulator's pattern (byte i is i % 251).
std::string pattern(std::size_t size);

std::string base64(std::string_view bytes);

// The texts the relay sent on control connections (the simulator's record).
std::vector<std::string> controlMessages(const nlohmann::json& view);

}  // namespace pelaso::test
