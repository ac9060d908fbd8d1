// The relay as the page and the session drive it through App: the stored switch, the identifier
// kept across restarts, control connections that follow sign-in and sign-out, and "relay" events.
#include <gtest/gtest.h>

#include <future>
#include <regex>

#include "host/app.h"
#include "platform/headless/headless_shell.h"
#include "platform/headless/memory_secret_store.h"
#include "tests/support/sim_process.h"
#include "tests/support/temp_dir.h"

namespace pelaso {
namespace {

using nlohmann::json;
using namespace std::chrono_literals;

class RelayApp : public ::testing::Test {
 protected:
  std::unique_ptr<App> makeApp() {
    AppConfig config;
    config.apiURL = sim.url();
    config.settingsFile = dir.path() / "settings.json";
    config.secrets = &secrets;
    config.callThreads = 1;
    config.httpTimeout = std::chrono::seconds(10);
    return std::make_unique<App>(std::move(config));
  }

  // Open control connections the simulator sees.
  std::size_t controls() { return sim.control("GET", "/relay?brief=1")["controls"].size(); }

  template <class Pred>
  bool eventually(Pred pred, std::chrono::milliseconds limit = 10s) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
      if (pred()) return true;
      std::this_thread::sleep_for(20ms);
    }
    return pred();
  }

  // The payloads of the "relay" events so far.
  static std::vector<std::string> relayEvents(const platform::HeadlessShell& shell) {
    std::vector<std::string> out;
    for (const auto& e : shell.events()) {
      if (e.name == "relay") out.push_back(e.payload.value_or(""));
    }
    return out;
  }

  test::SimProcess sim;
  test::TempDir dir;
  platform::MemorySecretStore secrets;
};

TEST_F(RelayApp, FollowsTheSwitchAndTheSessionAndKeepsItsIdentifier) {
  std::string id;
  {
    auto app = makeApp();
    platform::HeadlessShell shell;
    auto options = app->shellOptions(true);
    auto running = std::async(std::launch::async, [&] { return shell.run(options); });
    ASSERT_TRUE(shell.waitUntilStarted(10s));

    // A new installation: the first question makes the identifier and stores it.
    const auto first = app->RelayState();
    EXPECT_FALSE(first.enabled);
    EXPECT_FALSE(first.online);
    EXPECT_TRUE(std::regex_match(first.id, std::regex("[0-9a-f]{32}"))) << first.id;
    EXPECT_FALSE(first.label.empty());
    EXPECT_EQ(loadSettings(dir.path() / "settings.json").relay_id, first.id);
    id = first.id;

    // Switched on while signed out: stored, nothing connects.
    const auto on = app->SetRelay(true);
    EXPECT_TRUE(on.enabled);
    EXPECT_FALSE(on.online);
    EXPECT_TRUE(loadSettings(dir.path() / "settings.json").relay_enabled);
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(controls(), 0u);

    // Signing in starts it: one control connection per organisation of the account.
    app->Login("", "owner@demo.test", "demo-pelaso");
    ASSERT_TRUE(eventually([&] { return controls() == 2; }));
    ASSERT_TRUE(eventually([&] { return app->RelayState().online; }));
    EXPECT_EQ(relayEvents(shell).back(), "true");
    const auto view = sim.control("GET", "/relay?brief=1");
    for (const auto& control : view["controls"]) {
      EXPECT_EQ(control["relay_id"], id);
      EXPECT_EQ(control["label"], app->RelayState().label);
    }

    // Choosing another organisation in the page leaves the relay alone.
    const auto orgs = json::parse(app->Orgs());
    app->SelectOrg(orgs[1]["id"]);
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(sim.control("GET", "/relay?brief=1")["opened"].size(), 2u);
    const auto listing = sim.control("GET", "/relay?brief=1");
    for (const auto& [org, count] : listing["opened"].items()) {
      EXPECT_EQ(count, 1) << org << " was not reconnected";
    }

    // Signing out stops it but keeps the switch on.
    app->Logout();
    ASSERT_TRUE(eventually([&] { return controls() == 0; }));
    ASSERT_TRUE(eventually([&] { return !app->RelayState().online; }));
    EXPECT_EQ(relayEvents(shell).back(), "false");
    EXPECT_TRUE(app->RelayState().enabled);

    // Signing in again resumes it; switching off closes the connections.
    app->Login("", "owner@demo.test", "demo-pelaso");
    ASSERT_TRUE(eventually([&] { return controls() == 2; }));
    EXPECT_FALSE(app->SetRelay(false).enabled);
    ASSERT_TRUE(eventually([&] { return controls() == 0; }));
    ASSERT_TRUE(eventually([&] { return relayEvents(shell).back() == "false"; }));
    EXPECT_FALSE(loadSettings(dir.path() / "settings.json").relay_enabled);

    app->SetRelay(true);
    ASSERT_TRUE(eventually([&] { return controls() == 2; }));
    app->Quit();
    running.get();
    // Shutdown closes what was open.
    EXPECT_TRUE(eventually([&] { return controls() == 0; }));
  }
  // A restart keeps the identifier and resumes relaying with the restored session.
  auto app = makeApp();
  EXPECT_EQ(app->RelayState().id, id);
  ASSERT_TRUE(json::parse(app->Boot())["user"].is_object());
  EXPECT_TRUE(eventually([&] { return controls() == 2; }));
}

}  // namespace
}  // namespace pelaso
