// The relay as the host runs it, for bench/relay/bench.mjs: signs in to the simulator, switches
// relaying on with relay domain names pointed at the echo server, prints "ready" once a control
// connection is open, then answers "stats" lines with its memory, threads and streams until its
// standard input ends. With --native the service is bench/relay's native stand-in, which needs no
// sign-in (it takes any token).
//   relay_bench_host <service url> <echo port> [--native]
#include <condition_variable>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "relay/relay.h"
#include "service/client.h"

namespace {

using namespace pelaso;

// VmRSS, VmHWM (KiB) and Threads from /proc/self/status.
nlohmann::json processStats() {
  nlohmann::json stats;
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    for (const char* key : {"VmRSS", "VmHWM", "Threads"}) {
      const std::string prefix = std::string(key) + ":";
      if (line.starts_with(prefix)) stats[key] = std::stol(line.substr(prefix.size()));
    }
  }
  return stats;
}

}  // namespace

int main(int argc, char** argv) {
  const bool native = argc == 4 && std::string_view(argv[3]) == "--native";
  if (argc != 3 && !native) {
    std::cerr << "usage: relay_bench_host <service url> <echo port> [--native]\n";
    return 2;
  }
  const std::string base = argv[1];
  const auto echoPort = static_cast<unsigned short>(std::stoi(argv[2]));

  service::Client api;
  api.setBase(base);
  if (native) {
    api.setTokensQuietly("bench", "bench");
  } else {
    api.login("owner@demo.test", "demo-pelaso");
  }

  std::mutex mu;
  std::condition_variable changed;
  relay::RelaySettings settings;
  bool online = false;

  relay::RelayOptions options;
  options.readSettings = [&] {
    std::lock_guard lock(mu);
    return settings;
  };
  options.saveSettings = [&](const relay::SettingsChange& change) {
    std::lock_guard lock(mu);
    change(settings);
    return settings;
  };
  options.emit = [&](std::string, std::string payload) {
    std::lock_guard lock(mu);
    online = payload == "true";
    changed.notify_all();
  };
  options.domains = {"relay-a.localhost", "relay-b.localhost"};
  options.resolve = [echoPort](
                        const std::string& host,
                        const std::string&) -> std::optional<std::vector<relay::ResolvedAddress>> {
    if (!host.ends_with(".relay-a.localhost")) return std::nullopt;
    return std::vector<relay::ResolvedAddress>{{"127.0.0.1", echoPort}};
  };
  options.permitLoopback = true;  // the echo server is on loopback
  if (const char* threads = std::getenv("RELAY_BENCH_THREADS"))
    options.threads = std::stoul(threads);
  options.environment = [](std::string_view) -> std::optional<std::string> { return std::nullopt; };

  relay::Relay relay(api, std::move(options));
  relay.set(true);
  {
    std::unique_lock lock(mu);
    changed.wait(lock, [&] { return online; });
  }
  std::cout << "ready " << relay.id() << std::endl;

  for (std::string line; std::getline(std::cin, line);) {
    if (line != "stats") continue;
    auto stats = processStats();
    const auto activity = relay.activity();
    stats["streams"] = activity.streams;
    stats["loops"] = activity.loops;
    std::cout << stats.dump() << std::endl;
  }
  return 0;
}
