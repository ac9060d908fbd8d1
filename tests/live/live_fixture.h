// The setting of the feed tests: a simulator process, a signed-in client, the app's lock, an
// event log and a virtual clock, and the feeds under test built from them.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <mutex>

#include "live/live_feeds.h"
#include "service/client.h"
#include "tests/live/support/event_log.h"
#include "tests/live/support/virtual_clock.h"
#include "tests/support/sim_process.h"

namespace pelaso::test {

class LiveFixture : public ::testing::Test {
 protected:
  // passes: how many waits per feed thread the virtual clock lets through at once.
  explicit LiveFixture(std::size_t passes = 0) : clock(passes) {}

  void SetUp() override {
    api.setBase(sim.url());
    api.login(kOwnerEmail, kDemoPassword);
  }

  void TearDown() override { feeds.reset(); }

  // Builds the feeds; `options.clock` is always the virtual clock.
  live::LiveFeeds& makeFeeds(live::LiveFeedsOptions options = {}) {
    options.clock = &clock;
    if (!options.environment) options.environment = noEnvironment();
    feeds = std::make_unique<live::LiveFeeds>(api, appMu, log.sink(), std::move(options));
    return *feeds;
  }

  // Starts the feeds and waits for the chat feed to open (and, with bothFeeds, the other too).
  void startConnected(bool bothFeeds = true) {
    if (!feeds) makeFeeds();
    feeds->live(true);
    ASSERT_TRUE(log.waitUntil([](const std::vector<Event>& events) {
      return std::find(events.begin(), events.end(), Event{"live", "true"}) != events.end();
    }));
    ASSERT_TRUE(eventually([&] {
      const auto counts = feedCounts();
      return counts["chat"] == 1 && (!bothFeeds || counts["notifications"] == 1);
    }));
  }

  nlohmann::json feedCounts() const { return sim.control("GET", "/feeds"); }

  std::vector<std::string> liveEvents() const {
    std::vector<std::string> out;
    for (const auto& event : log.named("live")) out.push_back(event.payload);
    return out;
  }

  // No proxies, whatever the machine running the tests has set.
  static net::EnvLookup noEnvironment() {
    return [](std::string_view) -> std::optional<std::string> { return std::nullopt; };
  }

  SimProcess sim;
  service::Client api{std::chrono::seconds(30)};
  std::mutex appMu;
  EventLog log;
  VirtualClock clock;
  std::unique_ptr<live::LiveFeeds> feeds;
};

}  // namespace pelaso::test
