// A small pool of threads for page calls, so a slow call never blocks the GTK main loop. Threads
// start as work arrives (up to the limit) and then stay: an idle app starts none.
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

  // Thread-safe. Starts another thread when none is free and the limit is not reached.
  void post(std::function<void()> task);

  // The threads started so far, and those of them waiting for a task. Thread-safe.
  std::size_t threadCount();
  std::size_t idleCount();

 private:
  void run(std::stop_token stop);

  const std::size_t limit_;
  std::mutex mu_;
  std::condition_variable_any ready_;
  std::deque<std::function<void()>> queue_;
  std::size_t idle_ = 0;  // threads waiting for a task
  bool stopping_ = false;
  std::vector<std::jthread> threads_;
};

}  // namespace pelaso
