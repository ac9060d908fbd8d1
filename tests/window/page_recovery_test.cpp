// When the page's web process dies, the window shows the page again, and since the session lives in
// the host (the tokens, the stored refresh token), the page comes back signed in. The simulator
// listens on the build's service port.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>

#include "tests/support/ports.h"
#include "tests/support/process.h"
#include "tests/support/sim_process.h"
#include "tests/window/support/artifacts.h"
#include "tests/window/support/build_service.h"
#include "tests/window/support/webdriver.h"
#include "tests/window/window_test.h"

namespace pelaso::test {
namespace {

// What the page shows: the login form, or the signed-in frame with the organisation choice.
constexpr std::string_view kPageState = R"js(
  return {
    ready: document.readyState === "complete",
    login: !!document.getElementById("login-email"),
    signedIn: !!document.querySelector('select[title="Organisasi"]'),
    marked: window.__marked === true,
  };)js";

constexpr std::string_view kLogin = R"js(
  const done = arguments[arguments.length - 1];
  window.webkit.messageHandlers.pelaso.postMessage(
      {method: "Login", args: ["", "owner@demo.test", "demo-pelaso"]})
    .then(() => done("ok"), (e) => done(String(e && e.message || e)));)js";

// The app's web processes (WebKit names them WebKitWebProcess; /proc cuts the name).
std::vector<pid_t> webProcessesOf(pid_t app) {
  std::vector<pid_t> pids;
  for (const auto& e : listProcesses()) {
    if (e.ppid == app && e.state != 'Z' && e.comm.starts_with("WebKitWebProc")) {
      pids.push_back(e.pid);
    }
  }
  return pids;
}

using PageRecovery = WindowTest;

TEST_F(PageRecovery, ShowsThePageAgainSignedInAfterItsProcessDies) {
  const auto port = loopbackBuildPort();
  if (!port) GTEST_SKIP() << "built against " << buildServiceUrl() << ", not a loopback simulator";
  SimProcess sim(SimOptions{.port = *port});
  const std::string target = "127.0.0.1:" + std::to_string(freeLoopbackPort());
  // The page's Boot finds the session through the stored refresh token: this app uses the
  // desktop's bus, where the unlocked keyring is, instead of the sandbox's bare one.
  const char* desktopBus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  ASSERT_NE(desktopBus, nullptr) << "run inside scripts/desktop-session.sh";
  Process& app = launch({"--automation"}, {{"WEBKIT_INSPECTOR_SERVER", target},
                                           {"DBUS_SESSION_BUS_ADDRESS", desktopBus}});
  WebDriverServer driver(target);
  std::optional<WebDriverSession> page;
  page.emplace(driver.url(), "pelaso-chat");

  nlohmann::json state;
  auto pageShows = [&](const char* what) {
    return pollUntil([&] {
      try {
        state = page->execute(kPageState);
      } catch (const WebDriverError& e) {
        state = e.what();  // the page is not there (yet)
        return false;
      }
      return state["ready"] == true && state[what] == true;
    });
  };
  ASSERT_TRUE(pageShows("login")) << state.dump();
  // Signed in behind the page's back: only a page loaded afresh can know.
  ASSERT_EQ(page->executeAsync(kLogin), "ok");
  page->execute("window.__marked = true;");

  const auto before = webProcessesOf(app.pid());
  ASSERT_EQ(before.size(), 1u) << "expected the page's one web process";
  ASSERT_EQ(::kill(before.front(), SIGKILL), 0);
  // The driver's session ends with the page's process. Once a new process runs, the app has
  // seen the end: a new session finds the window again.
  std::vector<pid_t> after;
  ASSERT_TRUE(pollUntil([&] {
    after = webProcessesOf(app.pid());
    return !after.empty() && std::find(after.begin(), after.end(), before.front()) == after.end();
  })) << "no new web process";
  page.reset();
  page.emplace(driver.url(), "pelaso-chat");

  const bool back = pageShows("signedIn");
  writeArtifact("window-page-recovered.png", page->screenshotPng());
  ASSERT_TRUE(back) << state.dump();
  EXPECT_EQ(state["marked"], false) << "still the first document";
  EXPECT_TRUE(app.running());
}

}  // namespace
}  // namespace pelaso::test
