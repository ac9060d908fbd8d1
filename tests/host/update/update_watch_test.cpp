// The update watcher: a check at once, then one each interval, announcing a newer release every
// time; stopping ends it at once, also in the middle of a request. The interval is a clock the
// test turns by hand.
#include <gtest/gtest.h>

#include <condition_variable>
#include <future>
#include <thread>

#include "host/update/release.h"
#include "service/error.h"
#include "tests/host/update/support/release_server.h"
#include "tests/support/wait_recorder.h"

namespace pelaso::test {
namespace {

using namespace std::chrono_literals;

// Stands in for the 6-hour sleep: each wait is recorded and lasts until the test releases it, or
// ends at once when the watcher stops.
class ManualClock {
 public:
  update::Wait wait() {
    return [this](std::chrono::milliseconds interval, std::stop_token stop) {
      return recorder_.wait(interval, stop);
    };
  }
  void tick() { recorder_.release(); }
  // Waits until the watcher sleeps for the n-th time (its n-th round is over).
  bool waitForSleep(std::size_t n) { return recorder_.waitForWaits(n); }
  std::vector<std::chrono::milliseconds> intervals() const { return recorder_.waits(); }

 private:
  WaitRecorder recorder_;
};

class WatchUpdates : public UpdaterTest {
 protected:
  std::unique_ptr<update::Updater> watching(const std::string& version) {
    auto updater = makeUpdater(version, update::InstallMode::RunInstaller,
                               [&](update::UpdaterOptions& o) { o.wait = clock.wait(); });
    updater->watch([this](const update::Release& release) {
      std::lock_guard lock(mu);
      announced.push_back(update::releaseJson(release));
    });
    return updater;
  }
  std::vector<std::string> announcements() {
    std::lock_guard lock(mu);
    return announced;
  }

  ManualClock clock;
  std::mutex mu;
  std::vector<std::string> announced;
};

bool eventually(const std::function<bool()>& done) {
  for (int i = 0; i < 2000 && !done(); ++i) std::this_thread::sleep_for(10ms);
  return done();
}

TEST_F(WatchUpdates, AnnouncesANewerReleaseAtStartAndAgainEverySixHours) {
  server.serveManifest({{"version", "0.4.0"},
                        {"url", "https://dl.pelaso.test/setup.exe"},
                        {"sha256", "ab"},
                        {"linux_url", "https://dl.pelaso.test/p.deb"}});
  auto updater = watching("0.3.2");
  ASSERT_TRUE(clock.waitForSleep(1));
  const std::string payload = R"({"linux_url":"https://dl.pelaso.test/p.deb","sha256":"ab",)"
                              R"("url":"https://dl.pelaso.test/setup.exe","version":"0.4.0"})";
  EXPECT_EQ(announcements(), std::vector<std::string>{payload}) << "checked before any wait";
  EXPECT_EQ(clock.intervals(), std::vector<std::chrono::milliseconds>{6h});

  clock.tick();
  ASSERT_TRUE(clock.waitForSleep(2));
  EXPECT_EQ(announcements(), (std::vector<std::string>{payload, payload}));
  EXPECT_EQ(server.requestsTo(kManifestPath), 2u);
}

TEST_F(WatchUpdates, StaysSilentOnErrorsAndOnOlderReleasesUntilTheNextRound) {
  server.serve(kManifestPath, jsonReply(500, "{}"));
  auto updater = watching("0.3.2");
  ASSERT_TRUE(clock.waitForSleep(1));
  server.serveManifest({{"version", "0.3.2"}});
  clock.tick();
  ASSERT_TRUE(clock.waitForSleep(2));
  EXPECT_TRUE(announcements().empty());

  server.serveManifest({{"version", "0.3.3"}});
  clock.tick();
  ASSERT_TRUE(clock.waitForSleep(3));
  ASSERT_EQ(announcements().size(), 1u);
  EXPECT_EQ(server.requestsTo(kManifestPath), 3u) << "no retry sooner than the interval";
}

TEST_F(WatchUpdates, DevelopmentBuildWatchesWithoutRequests) {
  server.serveManifest({{"version", "9.9.9"}});
  auto updater = watching("dev");
  ASSERT_TRUE(clock.waitForSleep(1));
  clock.tick();
  ASSERT_TRUE(clock.waitForSleep(2));
  EXPECT_EQ(server.requestCount(), 0u);
  EXPECT_TRUE(announcements().empty());
}

// Without a test clock: the real 6-hour sleep ends as soon as the updater stops.
TEST_F(WatchUpdates, StopEndsTheRealSleepAtOnce) {
  server.serveManifest({{"version", "0.4.0"}});
  auto updater = makeUpdater("0.3.2");
  std::atomic<int> seen{0};
  updater->watch([&](const update::Release&) { ++seen; });
  ASSERT_TRUE(eventually([&] { return seen == 1; }));
  updater->stop();  // returns only once the watcher's thread ended
  updater->stop();
  EXPECT_EQ(seen, 1);
}

TEST_F(WatchUpdates, StopCutsRequestsInFlight) {
  PeerReply hanging = jsonReply(200, R"({"version":"0.4.0"})");
  hanging.delay = 10min;  // far beyond the 20-second check time-out the updater keeps
  server.serve(kManifestPath, hanging);
  auto updater = watching("0.3.2");
  auto pageCall = std::async(std::launch::async, [&] { return updater->check(); });
  ASSERT_TRUE(eventually([&] { return server.requestsTo(kManifestPath) == 2; }));

  updater->stop();
  EXPECT_THROW(pageCall.get(), Error);
  EXPECT_TRUE(clock.intervals().empty()) << "the watcher ended without waiting again";
  EXPECT_TRUE(announcements().empty());
  try {
    updater->check();
    ADD_FAILURE() << "a stopped updater makes no more requests";
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "update dibatalkan");
  }
}

}  // namespace
}  // namespace pelaso::test
