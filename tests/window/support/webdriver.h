// A small W3C WebDriver client for WebKitWebDriver, which drives the app's own window.
//
// Attach mode: the app is started by the test with WEBKIT_INSPECTOR_SERVER=<target> and
// --automation, and the driver is told --target=<target>. The test then owns the app's process
// (its exit status, its pid) instead of the driver.
#pragma once

#include <chrono>
#include <map>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>

#include "tests/support/poll.h"
#include "tests/support/process.h"

namespace pelaso::test {

// A command the driver answered with an error, or no answer at all.
struct WebDriverError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// WebKitWebDriver on a free loopback port, attached to the app listening at `target`
// ("127.0.0.1:PORT"). Ready for a session when the constructor returns.
class WebDriverServer {
 public:
  explicit WebDriverServer(const std::string& target);
  const std::string& url() const { return url_; }

 private:
  std::string url_;
  Process process_;
};

// One session (the driver allows one at a time). Deleted when the object goes away.
class WebDriverSession {
 public:
  // A session whose browserName is the app's automation name. Retried until it works or `limit`
  // passes: an app still starting refuses at first, and one that died makes the request hang.
  WebDriverSession(std::string serverUrl, std::string_view browserName,
                   std::chrono::milliseconds limit = kWaitLimit);
  ~WebDriverSession();
  WebDriverSession(const WebDriverSession&) = delete;
  WebDriverSession& operator=(const WebDriverSession&) = delete;

  // The script's return value. `executeAsync` passes a callback as the last argument.
  nlohmann::json execute(std::string_view script, nlohmann::json args = nlohmann::json::array());
  nlohmann::json executeAsync(std::string_view script,
                              nlohmann::json args = nlohmann::json::array());
  // Clicks the first element matching `css` the way a person does (a real pointer event, so the
  // page sees a user gesture); waits for a navigation the click starts.
  void click(std::string_view css);
  // Polls `script` until it returns true; an error counts as "not yet" (the first navigation may
  // still be under way).
  bool waitUntilTrue(std::string_view script);
  // The whole view as PNG bytes (element screenshots come back black).
  std::string screenshotPng();

 private:
  nlohmann::json command(std::string_view method, const std::string& path,
                         const std::optional<nlohmann::json>& body,
                         std::chrono::milliseconds timeout = kWaitLimit);

  std::string serverUrl_;
  std::string sessionUrl_;
};

}  // namespace pelaso::test
