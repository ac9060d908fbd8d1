// The window's close button only hides the window: the app keeps running in the background.
#include <gtest/gtest.h>

#include "tests/window/window_test.h"

namespace pelaso::test {
namespace {

using CloseButton = WindowTest;

TEST_F(CloseButton, HidesTheWindowAndKeepsTheAppRunning) {
  Process& app = launch();
  auto window = waitViewable(app);
  ASSERT_TRUE(window);

  x_->sendDeleteWindow(window->id);
  EXPECT_TRUE(pollUntil([&] { return !anyViewable(app); })) << "the window stayed on screen";
  EXPECT_TRUE(staysTrue([&] { return app.running() && !anyViewable(app); }))
      << "the app ended or came back by itself";

  Process& second = launch();
  ASSERT_TRUE(second.waitFor(kWaitLimit));
  EXPECT_TRUE(waitViewable(app)) << "a second launch did not bring the window back";
}

}  // namespace
}  // namespace pelaso::test
