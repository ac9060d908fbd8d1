// A relay against the simulator process: a client signed in to it, settings in a temporary
// file, the "relay" events recorded, a manual clock, and relay domain names pointed at real TCP
// peers on loopback through the relay's resolver.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "relay/relay.h"
#include "service/client.h"
#include "tests/live/support/event_log.h"
#include "tests/live/support/sim_process.h"
#include "tests/relay/support/manual_clock.h"
#include "tests/relay/support/settings_file.h"
#include "tests/relay/support/tcp_peer.h"

namespace pelaso::test {

inline constexpr const char* kBatik = "0b6f3c2a-7d41-4e8a-9c55-1f2e3d4c5b6a";
inline constexpr const char* kKlinik = "5e2d9a70-1c3b-4f6e-8a27-b94c0d1e2f38";
inline constexpr const char* kAgentEmail = "agent@demo.test";  // member of Batik only

// A temporary folder removed with the object.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

struct HarnessOptions {
  std::string email = kOwnerEmail;
  std::size_t clockPasses = 0;  // waits the manual clock lets pass at once
};

class RelayHarness {
 public:
  explicit RelayHarness(HarnessOptions options = {});
  ~RelayHarness();

  // Points `host` (a name under a relay domain) at 127.0.0.1:port.
  void target(const std::string& host, unsigned short port);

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
  TempDir dir;
  SettingsFile settings{dir.path() / "settings.json"};
  service::Client api;
  EventLog events;
  std::shared_ptr<ManualClock> clock;
  std::unique_ptr<relay::Relay> relay;

 private:
  std::shared_ptr<std::map<std::string, unsigned short>> targets_ =
      std::make_shared<std::map<std::string, unsigned short>>();
  std::shared_ptr<std::mutex> targetsMu_ = std::make_shared<std::mutex>();
};

// The first `size` bytes of the simulator's pattern (byte i is i % 251).
std::string pattern(std::size_t size);

std::string base64(std::string_view bytes);

// The texts the relay sent on control connections (the simulator's record).
std::vector<std::string> controlMessages(const nlohmann::json& view);

}  // namespace pelaso::test
