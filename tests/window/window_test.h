// The fixture of the real-window tests: a sandbox (home, private bus) per test, the X display,
// and the copies of the app the test started, all stopped (helpers included) when it ends.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <list>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/poll.h"
#include "tests/support/process.h"
#include "tests/window/support/app_sandbox.h"
#include "tests/window/support/x11.h"

namespace pelaso::test {

inline constexpr std::string_view kTitle = "Pelaso Chat";

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Starts pelaso-chat in this test's sandbox; it is stopped at the end of the test.
  Process& launch(std::vector<std::string> args = {},
                  std::map<std::string, std::string> extraEnv = {}, std::filesystem::path cwd = {});

  // The app's real top-level windows titled "Pelaso Chat".
  std::vector<TopLevel> windowsOf(const Process& app) const;
  // The app's viewable top-level, once there is one.
  std::optional<TopLevel> waitViewable(const Process& app) const;
  // True once the app has built its window and started loading the page (its web process runs).
  bool waitLoading(const Process& app) const;
  bool anyViewable(const Process& app) const;

  // Polls `condition` for `period`; false as soon as it fails once.
  template <typename Condition>
  static bool staysTrue(Condition condition,
                        std::chrono::milliseconds period = std::chrono::milliseconds(1500)) {
    return !pollUntil([&] { return !condition(); }, period, std::chrono::milliseconds(50));
  }

  std::optional<AppSandbox> sandbox_;
  std::optional<XConnection> x_;
  std::list<Process> apps_;  // a list: references handed out stay valid
};

}  // namespace pelaso::test
