// What waits until the page has loaded: the tray and the update watcher start only then, never
// once the app is quitting; the relay and the call threads are made only when wanted.
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>

#include "host/app.h"
#include "platform/headless/headless_shell.h"
#include "platform/headless/memory_secret_store.h"
#include "service/error.h"
#include "tests/support/http_peer.h"
#include "tests/support/temp_dir.h"

namespace pelaso {
namespace {

using namespace std::chrono_literals;

class CountingTray final : public platform::Tray {
 public:
  void setLabel(std::size_t, std::string) override {}
  void setTitle(std::string) override {}
};

class NoLauncher final : public platform::Launcher {
 public:
  void start(const std::filesystem::path&, const std::vector<std::string>&) override {}
  void openUri(const std::string&) override {}
};

// True when `done` holds within the limit.
template <typename F>
bool eventually(F done, std::chrono::milliseconds limit = 5s) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    if (done()) return true;
    std::this_thread::sleep_for(10ms);
  }
  return done();
}

class DeferredStart : public ::testing::Test {
 protected:
  void TearDown() override {
    if (running.valid()) {
      shell.quit();
      running.wait();
    }
  }

  std::unique_ptr<App> makeApp() {
    AppConfig config;
    config.apiURL = "http://127.0.0.1:9";
    config.settingsFile = dir.path() / "settings.json";
    config.secrets = &secrets;
    config.callThreads = 2;
    config.launcher = &launcher;
    config.updates.version = "1.0.0";
    config.updates.manifestUrl = updates.baseUrl() + "/releases/latest.json";
    config.makeTray = [this](platform::TraySpec) -> std::unique_ptr<platform::Tray> {
      ++traysMade;
      return std::make_unique<CountingTray>();
    };
    return std::make_unique<App>(std::move(config));
  }

  // Runs the shell with the page's load held back: the test says when it happened.
  void runShell(App& app) {
    shell.holdPageLoad();
    options = app.shellOptions(false);
    running = std::async(std::launch::async, [this] { return shell.run(options); });
    ASSERT_TRUE(shell.waitUntilStarted(10s));
  }

  std::size_t manifestChecks() const { return updates.requests().size(); }

  test::TempDir dir;
  platform::MemorySecretStore secrets;
  NoLauncher launcher;
  test::HttpPeer updates{
      [](const test::RecordedRequest&) { return test::PeerReply{.status = 404}; }};
  std::atomic<int> traysMade{0};
  platform::HeadlessShell shell;
  platform::ShellOptions options;
  std::future<std::optional<std::string>> running;
};

TEST_F(DeferredStart, TheTrayAndTheUpdateCheckWaitForThePage) {
  auto app = makeApp();
  runShell(*app);
  std::this_thread::sleep_for(300ms);  // time enough for either to show up if started early
  EXPECT_EQ(traysMade, 0) << "the tray was made before the page loaded";
  EXPECT_EQ(manifestChecks(), 0u) << "the update check ran before the page loaded";

  options.onPageLoaded();
  EXPECT_EQ(traysMade, 1);
  EXPECT_TRUE(eventually([&] { return manifestChecks() == 1; })) << "no update check";

  app->Quit();
  EXPECT_EQ(running.get(), std::nullopt);
}

TEST_F(DeferredStart, QuitBeforeThePageLoadedStartsNothingAfterwards) {
  auto app = makeApp();
  runShell(*app);
  app->Quit();
  EXPECT_EQ(running.get(), std::nullopt);

  options.onPageLoaded();  // a load that finishes while the app is going away
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(traysMade, 0);
  EXPECT_EQ(manifestChecks(), 0u);
  // Nor does the relay, which no page call made before Quit.
  try {
    app->SetRelay(true);
    ADD_FAILURE() << "the relay was made after Quit";
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "aplikasi sedang ditutup");
  }
  app.reset();
}

TEST_F(DeferredStart, RelayStateNeedsNoRelayAndKeepsItsIdentifier) {
  auto app = makeApp();
  runShell(*app);
  const relay::RelayState before = app->RelayState();
  EXPECT_FALSE(before.enabled);
  EXPECT_FALSE(before.online);
  EXPECT_EQ(before.id.size(), 32u);
  EXPECT_FALSE(before.label.empty());
  EXPECT_EQ(app->settings().relay_id, before.id) << "the identifier was not stored";

  // The relay made afterwards goes on with the same identifier.
  const relay::RelayState after = app->SetRelay(false);
  EXPECT_EQ(after.id, before.id);
  EXPECT_EQ(app->RelayState().id, before.id);

  app->Quit();  // before the app goes: the shell's quit would call into it
  EXPECT_EQ(running.get(), std::nullopt);
}

}  // namespace
}  // namespace pelaso
