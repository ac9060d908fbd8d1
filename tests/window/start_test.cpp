// How the window first appears: shown or hidden by the command line, and at what size.
#include <gtest/gtest.h>

#include "tests/window/window_test.h"

namespace pelaso::test {
namespace {

// `args` goes to the app as it stands and `hidden` is the outcome expected from it. `name` becomes
// part of the test's name, so it must be unique and hold only letters, digits and underscores.
struct StartCase {
  const char* name;
  std::vector<std::string> args;
  bool hidden;
};

class HiddenStart : public WindowTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(HiddenStart, OnlyTheExactHiddenOptionKeepsTheWindowOff) {
  Process& app = launch(GetParam().args);
  if (GetParam().hidden) {
    // Seeing no window proves little until the app is known to be up: without this wait, an app
    // still starting would pass the check below.
    ASSERT_TRUE(waitLoading(app)) << "the app never started loading its page";
    EXPECT_TRUE(staysTrue([&] { return !anyViewable(app); })) << "a hidden start showed a window";
    EXPECT_TRUE(app.running());
  } else {
    EXPECT_TRUE(waitViewable(app)) << "no viewable \"Pelaso Chat\" window appeared";
  }
}

// The option counts at any position but must match whole: "notes.txt" followed by "--hidden" hides
// the window, "--hidden=true" shows it.
INSTANTIATE_TEST_SUITE_P(
    StartOptions, HiddenStart,
    ::testing::Values(StartCase{"no_options", {}, false}, StartCase{"hidden", {"--hidden"}, true},
                      StartCase{"hidden_after_other_arguments", {"notes.txt", "--hidden"}, true},
                      StartCase{"single_dash", {"-hidden"}, false},
                      StartCase{"other_capitals", {"--Hidden"}, false},
                      StartCase{"with_a_value", {"--hidden=true"}, false}),
    [](const auto& info) { return info.param.name; });

using WindowSize = WindowTest;

TEST_F(WindowSize, OpensAt1180x760WithA760x520Minimum) {
  Process& app = launch();
  auto window = waitViewable(app);
  ASSERT_TRUE(window);
  EXPECT_EQ(window->width, 1180);
  EXPECT_EQ(window->height, 760);
  EXPECT_EQ(window->minWidth, 760);
  EXPECT_EQ(window->minHeight, 520);
}

}  // namespace
}  // namespace pelaso::test
