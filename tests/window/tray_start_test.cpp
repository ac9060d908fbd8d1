// The tray icon still comes up once the page has loaded, whether the window starts shown or
// hidden in the tray (the only way back to a hidden window). No tray host runs here, so the icon
// shows as its stand-in: a small top-level of the app's titled "Pelaso Chat".
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/window/window_test.h"

namespace pelaso::test {
namespace {

class TrayAtStart : public WindowTest, public ::testing::WithParamInterface<bool> {
 protected:
  bool trayShown(const Process& app) const {
    const auto all = x_->topLevelsOf(app.pid(), kTitle);
    return std::any_of(all.begin(), all.end(),
                       [](const TopLevel& w) { return w.width < 200 && w.height < 200; });
  }
};

TEST_P(TrayAtStart, TheIconAppearsAfterThePageLoads) {
  const bool hidden = GetParam();
  Process& app = launch(hidden ? std::vector<std::string>{"--hidden"} : std::vector<std::string>{});
  if (hidden) {
    ASSERT_TRUE(waitLoading(app));
  } else {
    ASSERT_TRUE(waitViewable(app));
  }
  EXPECT_TRUE(pollUntil([&] { return trayShown(app); }, std::chrono::seconds(30)))
      << "no tray icon";
  EXPECT_TRUE(app.running());
}

INSTANTIATE_TEST_SUITE_P(Start, TrayAtStart, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "hidden" : "shown"; });

}  // namespace
}  // namespace pelaso::test
