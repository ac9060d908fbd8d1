// The page in the real window, driven through WebKitWebDriver: it comes from the embedded tree,
// its script reaches the host over the message bridge, and Quit from the page ends the app.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/support/ports.h"
#include "tests/window/support/artifacts.h"
#include "tests/window/support/webdriver.h"
#include "tests/window/window_test.h"

namespace pelaso::test {
namespace {

using ::testing::HasSubstr;

// What the page shows once its script ran; "desktop" means it found the host's message handler.
constexpr std::string_view kPageState = R"(
  const transport = document.getElementById("bridge-transport");
  return {
    ready: document.readyState,
    href: location.href,
    text: document.body ? document.body.innerText : "",
    transport: transport ? transport.textContent : null,
  };)";

// Calls a host method the page's way and reports how the promise settled.
constexpr std::string_view kCallHost = R"(
  const done = arguments[arguments.length - 1];
  window.webkit.messageHandlers.pelaso.postMessage({method: arguments[0], args: []})
    .then(v => done({resolved: v === undefined ? null : v}),
          e => done({rejected: String(e && e.message || e)}));)";

using Page = WindowTest;

TEST_F(Page, LoadsFromTheEmbeddedTreeAndReachesTheHost) {
  const std::string target = "127.0.0.1:" + std::to_string(freeLoopbackPort());
  Process& app = launch({"--automation"}, {{"WEBKIT_INSPECTOR_SERVER", target}});
  WebDriverServer driver(target);
  WebDriverSession page(driver.url(), "pelaso-chat");

  // Scripts fail while the first navigation is still under way: keep asking.
  nlohmann::json state;
  bool shown = pollUntil([&] {
    try {
      state = page.execute(kPageState);
    } catch (const WebDriverError& e) {
      state = e.what();
      return false;
    }
    return state["ready"] == "complete" && state["transport"] == "desktop" &&
           state["text"].get<std::string>().find("Pelaso Chat") != std::string::npos;
  });
  writeArtifact("window-page.png", page.screenshotPng());
  ASSERT_TRUE(shown) << state.dump();
  EXPECT_EQ(state["href"], "pelaso://app/index.html");

  auto window = waitViewable(app);
  ASSERT_TRUE(window) << "the page is not in a viewable window of the app";

  auto unknown = page.executeAsync(kCallHost, {"Nope"});
  ASSERT_TRUE(unknown.contains("rejected")) << unknown.dump();
  EXPECT_THAT(unknown["rejected"].get<std::string>(), HasSubstr("metode tidak dikenal"));

  // The app may end before the driver has its answer: an error here is no failure.
  try {
    page.execute("window.webkit.messageHandlers.pelaso.postMessage({method: 'Quit', args: []});");
  } catch (const WebDriverError&) {
  }
  auto end = app.waitFor(kWaitLimit);
  ASSERT_TRUE(end) << "Quit from the page did not end the app";
  EXPECT_TRUE(end->exited && end->code == 0) << end->describe();
  EXPECT_TRUE(pollUntil([&] { return !app.groupAlive(); }))
      << "WebKit's helper processes outlived the app";
}

}  // namespace
}  // namespace pelaso::test
