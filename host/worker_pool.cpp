/*
 * Takes posted tasks first in, first out, on threads started on demand. Queue, idle count and
 * thread list are shared under mu_, but tasks run with the lock released, so they can post more
 * work.
 */
#include "host/worker_pool.h"

#include <algorithm>

namespace pelaso {

// At least 1: with a limit of 0, tasks would queue with no thread to run them.
WorkerPool::WorkerPool(std::size_t threads) : limit_(std::max<std::size_t>(threads, 1)) {}

WorkerPool::~WorkerPool() {
  std::vector<std::jthread> threads;
  {
    std::lock_guard lock(mu_);
    stopping_ = true;
    // Moved out so that the joins happen without mu_, which run() needs in order to finish.
    threads = std::move(threads_);
  }
  for (auto& t : threads) t.request_stop();
  ready_.notify_all();
  threads.clear();  // joins
}

void WorkerPool::post(std::function<void()> task) {
  {
    std::lock_guard lock(mu_);
    if (stopping_) return;
    queue_.push_back(std::move(task));
    // Every queued task beyond the idle threads may want a thread of its own.
    if (queue_.size() > idle_ && threads_.size() < limit_) {
      // With one idle thread the first task starts none, but a second posted before that thread
      // wakes makes 2 > 1.
      threads_.emplace_back([this](std::stop_token stop) { run(stop); });
    }
  }
  ready_.notify_one();
}

std::size_t WorkerPool::threadCount() {
  std::lock_guard lock(mu_);
  return threads_.size();
}

std::size_t WorkerPool::idleCount() {
  std::lock_guard lock(mu_);
  return idle_;
}

void WorkerPool::run(std::stop_token stop) {
  while (true) {
    std::function<void()> task;
    {
      std::unique_lock lock(mu_);
      ++idle_;
      const bool got = ready_.wait(lock, stop, [this] { return !queue_.empty(); });
      --idle_;
      if (!got) return;
      task = std::move(queue_.front());
      queue_.pop_front();
    }
    task();
  }
}

}  // namespace pelaso
