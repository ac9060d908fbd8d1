// The call pool starts its threads as work arrives: none while idle, one reused for calls that
// come one at a time, and never more than its limit however many calls wait.
#include "host/worker_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <set>
#include <thread>

namespace pelaso {
namespace {

using namespace std::chrono_literals;

TEST(WorkerPool, StartsNoThreadUntilWorkArrivesAndReusesAnIdleOne) {
  WorkerPool pool(4);
  EXPECT_EQ(pool.threadCount(), 0u);

  std::set<std::thread::id> ran;
  for (int i = 0; i < 5; ++i) {
    std::promise<std::thread::id> done;
    pool.post([&] { done.set_value(std::this_thread::get_id()); });
    ran.insert(done.get_future().get());
    // The next call comes once the thread is back waiting.
    while (pool.idleCount() == 0) std::this_thread::sleep_for(1ms);
  }
  EXPECT_EQ(pool.threadCount(), 1u);
  EXPECT_EQ(ran.size(), 1u);
}

TEST(WorkerPool, BlockedCallsGetThreadsUpToTheLimitAndTheRestWait) {
  struct Case {
    std::size_t limit;
    int calls;
  };
  for (const Case c : {Case{1, 3}, Case{3, 3}, Case{4, 9}}) {
    SCOPED_TRACE(testing::Message() << c.limit << " threads, " << c.calls << " calls");
    std::atomic<int> running{0}, most{0}, finished{0};
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    {
      WorkerPool pool(c.limit);
      for (int i = 0; i < c.calls; ++i) {
        pool.post([&] {
          const int now = ++running;
          for (int seen = most; now > seen && !most.compare_exchange_weak(seen, now);) {
          }
          released.wait();
          --running;
          ++finished;
        });
      }
      const int expected = static_cast<int>(std::min<std::size_t>(c.limit, c.calls));
      const auto end = std::chrono::steady_clock::now() + 5s;
      while (running < expected && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(5ms);
      }
      std::this_thread::sleep_for(50ms);  // a thread beyond the limit would show up now
      EXPECT_EQ(running, expected);
      EXPECT_EQ(pool.threadCount(), static_cast<std::size_t>(expected));
      release.set_value();
      while (finished < c.calls && std::chrono::steady_clock::now() < end + 5s) {
        std::this_thread::sleep_for(5ms);
      }
    }
    EXPECT_EQ(finished, c.calls) << "a waiting call never ran";
    EXPECT_EQ(most, static_cast<int>(std::min<std::size_t>(c.limit, c.calls)));
  }
}

}  // namespace
}  // namespace pelaso
