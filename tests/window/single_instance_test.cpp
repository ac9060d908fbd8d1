// A second launch hands over to the running app: it brings that window forward and ends itself.
#include <gtest/gtest.h>

#include "tests/window/window_test.h"

namespace pelaso::test {
namespace {

struct SecondLaunch {
  const char* name;
  std::vector<std::string> args;
};

class SecondLaunchTest : public WindowTest, public ::testing::WithParamInterface<SecondLaunch> {};

TEST_P(SecondLaunchTest, ShowsTheHiddenFirstWindowAndEnds) {
  Process& first = launch({"--hidden"});
  ASSERT_TRUE(waitLoading(first));
  ASSERT_FALSE(anyViewable(first));

  // Its arguments are not used: even "--hidden" brings the running window forward.
  Process& second = launch(GetParam().args);
  auto end = second.waitFor(kWaitLimit);
  ASSERT_TRUE(end) << "the second launch kept running";
  EXPECT_TRUE(end->exited && end->code == 0) << end->describe();

  EXPECT_TRUE(waitViewable(first)) << "the first window was not brought forward";
  EXPECT_EQ(windowsOf(first).size(), 1u);
  EXPECT_TRUE(windowsOf(second).empty()) << "the second launch made a window of its own";
  EXPECT_TRUE(first.running());
}

INSTANTIATE_TEST_SUITE_P(Launches, SecondLaunchTest,
                         ::testing::Values(SecondLaunch{"plain", {}},
                                           SecondLaunch{"hidden", {"--hidden"}}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace pelaso::test
