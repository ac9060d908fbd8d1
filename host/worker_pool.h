// A small fixed pool of threads for page calls, so a slow call never blocks the GTK main loop.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace pelaso {

class WorkerPool {
 public:
  explicit WorkerPool(std::size_t threads);
  // Runs the queued tasks that already started; drops the rest.
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  // Thread-safe.
  void post(std::function<void()> task);

 private:
  void run(std::stop_token stop);

  std::mutex mu_;
  std::condition_variable_any ready_;
  std::deque<std::function<void()>> queue_;
  std::vector<std::jthread> threads_;
};

}  // namespace pelaso
