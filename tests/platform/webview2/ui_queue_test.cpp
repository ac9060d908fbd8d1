/*
 * Work posted from other threads is kept until the draining thread calls runPending, with one wake
 * for a batch; close destroys what is waiting and makes later posts return false.
 */
#include "platform/windows/webview2/ui_queue.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

namespace pelaso::platform::webview2 {
namespace {

TEST(Webview2UiQueue, WorkFromOtherThreadsRunsInOrderOnTheDrainingThread) {
  int wakes = 0;
  UiQueue queue([&] { ++wakes; });
  std::vector<int> ran;
  std::jthread poster([&] {
    for (int i = 0; i < 3; ++i) queue.post([&ran, i] { ran.push_back(i); });
  });
  // After the join the test can read wakes and ran without a lock.
  poster.join();
  EXPECT_TRUE(ran.empty());
  EXPECT_EQ(wakes, 1);  // one wake for the batch
  queue.runPending();
  EXPECT_EQ(ran, (std::vector<int>{0, 1, 2}));
  queue.post([&] { ran.push_back(3); });
  // Draining rearms the wake, so the next post calls it again.
  EXPECT_EQ(wakes, 2);
}

TEST(Webview2UiQueue, ClosedQueueDropsAndFreesWork) {
  UiQueue queue(nullptr);
  auto held = std::make_shared<int>(0);
  bool ran = false;
  queue.post([held, &ran] { ran = true; });
  queue.close();
  EXPECT_EQ(held.use_count(), 1);  // the queued work was destroyed
  EXPECT_FALSE(queue.post([held, &ran] { ran = true; }));
  EXPECT_EQ(held.use_count(), 1);
  queue.runPending();
  EXPECT_FALSE(ran);
}

}  // namespace
}  // namespace pelaso::platform::webview2
