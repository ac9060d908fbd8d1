// Threads for the page's media requests: at most `threads` run at once (started as needed, kept
// while idle), at most `queued` wait for one, and anything beyond is refused at once so the caller
// can answer "busy" instead of piling up threads. Joined when the pool goes away.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace pelaso::platform {

struct PoolLimits {
  std::size_t threads = 16;
  std::size_t queued = 256;
};

class BoundedPool {
 public:
  explicit BoundedPool(PoolLimits limits = {});
  // Drops the work still queued (destroying it unrun), then joins the running work.
  ~BoundedPool();
  BoundedPool(const BoundedPool&) = delete;
  BoundedPool& operator=(const BoundedPool&) = delete;

  // Thread-safe. Takes `work` (moves from it) and returns true, or returns false and leaves it
  // with the caller when the pool is full.
  bool post(std::function<void()>& work);

 private:
  void run(std::stop_token stop);

  const PoolLimits limits_;
  std::mutex mu_;
  std::condition_variable_any ready_;
  std::deque<std::function<void()>> queue_;
  std::size_t idle_ = 0;
  std::vector<std::jthread> threads_;
};

}  // namespace pelaso::platform
