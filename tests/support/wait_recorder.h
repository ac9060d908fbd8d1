// The clock of a waiting loop under test: records every wait instead of sleeping. The first
// `passes` waits (of each thread, or of all threads together) return at once; every later one
// lasts until the test releases it or the loop is stopped, which holds the loop where the test
// can look at it. Blocking loops call wait(); coroutines, which must not block their thread,
// call hold() and end their own wait when woken (tests/relay/support/manual_clock.h).
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <stop_token>
#include <thread>
#include <vector>

namespace pelaso::test {

struct WaitRules {
  std::size_t passes = 0;       // waits that return at once
  bool passesPerThread = true;  // `passes` counts each thread's waits (else all threads' together)
  // Waits of this length never pass at once (0: none), e.g. a loop's regular interval.
  std::chrono::milliseconds alwaysHeld{0};
};

class WaitRecorder {
 public:
  using Waits = std::vector<std::chrono::milliseconds>;
  struct Hold;

  explicit WaitRecorder(std::size_t passes = 0) : rules_{.passes = passes} {}
  explicit WaitRecorder(const WaitRules& rules) : rules_(rules) {}
  WaitRecorder(const WaitRecorder&) = delete;
  WaitRecorder& operator=(const WaitRecorder&) = delete;

  // A wait of `delay`: true once it passed or was released, false when `stop` ended it.
  bool wait(std::chrono::milliseconds delay, std::stop_token stop);

  // A wait of `delay` that cannot block: recorded like wait(); nothing when it passes at once,
  // else its hold, whose `wake` runs once the hold is released (under the recorder's lock: it
  // must only post). The waiter ends it with end(), which answers whether it was released.
  std::shared_ptr<Hold> hold(std::chrono::milliseconds delay, std::function<void()> wake);
  bool end(const std::shared_ptr<Hold>& hold);

  // Ends the oldest held wait as if its time had passed; given before a wait begins, it lets
  // that wait pass.
  void release();
  // Ends every held wait of this length as if its time had passed; returns how many.
  std::size_t release(std::chrono::milliseconds delay);
  // Held waits of this length not released yet.
  std::size_t waiting(std::chrono::milliseconds delay) const;
  // True once `n` waits began; false after `limit` (a guard against a hang only).
  bool waitForWaits(std::size_t n, std::chrono::milliseconds limit = std::chrono::seconds(20));

  // Every wait so far, in the order they began.
  Waits waits() const;
  // Every thread's waits in order, threads in the order of their first wait.
  std::vector<Waits> waitsPerThread() const;
  std::size_t totalWaits() const;

 private:
  std::shared_ptr<Hold> begin(std::chrono::milliseconds delay, std::function<void()> wake);
  bool isReleased(const Hold& hold) const;
  void wakeReleased();

  WaitRules rules_;
  mutable std::mutex mu_;
  std::condition_variable_any changed_;
  Waits all_;
  std::vector<std::thread::id> order_;
  std::map<std::thread::id, Waits> perThread_;
  std::map<std::thread::id, std::size_t> passedPerThread_;
  std::size_t passed_ = 0;                   // waits passed at once, all threads
  std::vector<std::shared_ptr<Hold>> held_;  // waits in progress, oldest first
  std::size_t holds_ = 0;                    // waits held so far (each gets the next number)
  std::size_t released_ = 0;  // release() calls so far: holds numbered up to this have ended
};

}  // namespace pelaso::test
