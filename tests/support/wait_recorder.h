// The clock of a waiting loop under test: records every wait instead of sleeping. Each thread's
// first `passes` waits return at once; every later one lasts until the test releases it (oldest
// first) or the loop is stopped, which holds the loop where the test can look at it.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <map>
#include <mutex>
#include <stop_token>
#include <thread>
#include <vector>

namespace pelaso::test {

class WaitRecorder {
 public:
  using Waits = std::vector<std::chrono::milliseconds>;

  explicit WaitRecorder(std::size_t passes = 0) : passes_(passes) {}

  // A wait of `delay`: true once it passed or was released, false when `stop` ended it.
  bool wait(std::chrono::milliseconds delay, std::stop_token stop);
  // Ends the oldest held wait as if its time had passed; given before a wait begins, it lets
  // that wait pass.
  void release();
  // True once `n` waits began; false after `limit` (a guard against a hang only).
  bool waitForWaits(std::size_t n, std::chrono::milliseconds limit = std::chrono::seconds(20));

  // Every wait so far, in the order they began.
  Waits waits() const;
  // Every thread's waits in order, threads in the order of their first wait.
  std::vector<Waits> waitsPerThread() const;
  std::size_t totalWaits() const;

 private:
  std::size_t passes_;
  mutable std::mutex mu_;
  std::condition_variable_any changed_;
  Waits all_;
  std::vector<std::thread::id> order_;
  std::map<std::thread::id, Waits> perThread_;
  std::size_t held_ = 0;      // waits held so far (each gets the next number)
  std::size_t released_ = 0;  // releases so far: holds numbered up to this have ended
};

}  // namespace pelaso::test
