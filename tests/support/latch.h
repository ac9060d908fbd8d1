// std::latch's count_down() and wait() on a mutex and a condition variable. The Windows build's
// libstdc++ (mingw-w64, GCC 12) waits on atomics in a way that can miss its wake-up under Wine:
// a test waiting on a std::latch there hung until its time limit.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>

namespace pelaso::test {

class Latch {
 public:
  explicit Latch(std::ptrdiff_t count) : count_(count) {}
  Latch(const Latch&) = delete;
  Latch& operator=(const Latch&) = delete;

  void count_down() {
    std::lock_guard lock(mu_);
    if (count_ > 0 && --count_ == 0) reached_.notify_all();
  }
  void wait() {
    std::unique_lock lock(mu_);
    reached_.wait(lock, [this] { return count_ == 0; });
  }

 private:
  std::mutex mu_;
  std::condition_variable reached_;
  std::ptrdiff_t count_;
};

}  // namespace pelaso::test
