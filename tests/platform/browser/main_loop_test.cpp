// Browser mode's thread: work posted from other threads runs on the loop's thread in order, quit
// lets the work queued before it run first, and nothing posted after the end runs.
#include "platform/browser/main_loop.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace pelaso::platform::browser {
namespace {

TEST(MainLoop, RunsPostedWorkInOrderOnItsThreadUntilQuit) {
  MainLoop loop;
  std::vector<int> ran;
  std::vector<std::thread::id> threads;
  std::thread poster([&] {
    for (int i = 0; i < 100; ++i) {
      loop.post([&, i] {
        ran.push_back(i);
        threads.push_back(std::this_thread::get_id());
      });
    }
    loop.quit();
  });
  loop.run();
  poster.join();
  loop.post([&] { ran.push_back(-1); });  // after the end: never runs
  ASSERT_EQ(ran.size(), 100u);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(ran[i], i);
  for (const auto& id : threads) EXPECT_EQ(id, std::this_thread::get_id());
}

}  // namespace
}  // namespace pelaso::platform::browser
