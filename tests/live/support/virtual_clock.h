// A feed clock for back-off tests: records every wait instead of sleeping. Each thread's first
// `passes` waits return at once; later ones block until their feed is stopped, which freezes
// the loop where the test can look at it.
#pragma once

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "live/feed_clock.h"

namespace pelaso::test {

class VirtualClock final : public live::FeedClock {
 public:
  using Waits = std::vector<std::chrono::milliseconds>;

  explicit VirtualClock(std::size_t passes) : passes_(passes) {}

  bool wait(std::chrono::milliseconds delay, std::stop_token stop) override;

  // Every thread's waits in order, threads in the order of their first wait.
  std::vector<Waits> waitsPerThread() const;
  std::size_t totalWaits() const;

 private:
  std::size_t passes_;
  mutable std::mutex mu_;
  std::vector<std::thread::id> order_;
  std::map<std::thread::id, Waits> waits_;
};

}  // namespace pelaso::test
