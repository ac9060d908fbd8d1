/*
 * Starts each test with a fresh sandbox and X connection, keeps the launched apps in a list, and
 * finds their windows by process id and title. The waits poll windowsOf or the process list until
 * a match appears or the poll gives up. TearDown stops the apps in the list and then empties it.
 */
#include "tests/window/window_test.h"

#include <algorithm>
#include <cstdlib>

#include "tests/support/process.h"
#include "tests/window/support/artifacts.h"

namespace pelaso::test {

void WindowTest::SetUp() {
  ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run inside scripts/desktop-session.sh";
  sandbox_.emplace();
  x_.emplace();
}

void WindowTest::TearDown() {
  // The picture is taken while the apps are still in place; once they are stopped their windows
  // are gone.
  if (HasFailure()) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string("window-") + info->name() + "-failure.png";
    // Parameterized tests have a slash in their names: Opens/0 gives window-Opens-0-failure.png,
    // one file and no subfolder.
    std::replace(name.begin(), name.end(), '/', '-');
    saveScreenArtifact(name);
  }
  for (auto& app : apps_) {
    app.stop();
    EXPECT_FALSE(app.groupAlive()) << "a process of the app outlived it";
  }
  apps_.clear();
}

Process& WindowTest::launch(std::vector<std::string> args,
                            std::map<std::string, std::string> extraEnv,
                            std::filesystem::path cwd) {
  return apps_.emplace_back(
      sandbox_->launchApp(std::move(args), std::move(extraEnv), std::move(cwd)));
}

std::vector<TopLevel> WindowTest::windowsOf(const Process& app) const {
  auto windows = x_->topLevelsOf(app.pid(), kTitle);
  // The tray's stand-in icon (shown when no tray host runs) carries the title too; it is no
  // window of the app's.
  std::erase_if(windows, [](const TopLevel& w) { return w.width < 200 && w.height < 200; });
  return windows;
}

bool WindowTest::anyViewable(const Process& app) const {
  auto windows = windowsOf(app);
  return std::any_of(windows.begin(), windows.end(), [](const TopLevel& w) { return w.viewable; });
}

std::optional<TopLevel> WindowTest::waitViewable(const Process& app) const {
  std::optional<TopLevel> found;
  pollUntil([&] {
    for (const auto& w : windowsOf(app)) {
      if (w.viewable) found = w;
    }
    return found.has_value();
  });
  return found;
}

bool WindowTest::waitLoading(const Process& app) const {
  return pollUntil([&] {
    auto all = listProcesses();
    return std::any_of(all.begin(), all.end(), [&](const ProcEntry& e) {
      // Linux cuts comm to 15 characters and WebKitWebProcess has 16, so only its beginning is
      // compared.
      return e.ppid == app.pid() && e.comm.starts_with("WebKitWebProc");
    });
  });
}

}  // namespace pelaso::test
