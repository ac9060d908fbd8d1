/*
 * Runs posted functions on threads that are started only when the waiting ones are spoken for, and
 * refuses work once the queue is full. post() and run() share queue_ and idle_ under mu_, while
 * the functions themselves run unlocked. The destructor takes the queue, asks the threads to stop
 * and joins them.
 */
#include "platform/bounded_pool.h"

namespace pelaso::platform {

BoundedPool::BoundedPool(PoolLimits limits) : limits_(limits) { threads_.reserve(limits_.threads); }

BoundedPool::~BoundedPool() {
  std::deque<std::function<void()>> dropped;
  std::vector<std::jthread> threads;
  {
    std::lock_guard lock(mu_);
    dropped.swap(queue_);
    threads.swap(threads_);
    for (auto& t : threads) t.request_stop();
  }
  dropped.clear();  // outside the lock: destroying work may answer its request
  ready_.notify_all();
  threads.clear();  // joins
}

bool BoundedPool::post(std::function<void()>& work) {
  std::unique_lock lock(mu_);
  // Each queued item already claims one idle thread: with 2 idle and 2 queued, a third item needs
  // a new thread or a place in the backlog.
  if (idle_ <= queue_.size()) {
    if (threads_.size() < limits_.threads) {
      threads_.emplace_back([this](std::stop_token stop) { run(stop); });
    } else if (queue_.size() - idle_ >= limits_.queued) {
      return false;
    }
  }
  queue_.push_back(std::move(work));
  lock.unlock();
  ready_.notify_one();
  return true;
}

void BoundedPool::run(std::stop_token stop) {
  std::unique_lock lock(mu_);
  while (true) {
    ++idle_;
    const bool got = ready_.wait(lock, stop, [this] { return !queue_.empty(); });
    --idle_;
    if (!got) return;
    std::function<void()> work = std::move(queue_.front());
    queue_.pop_front();
    lock.unlock();
    work();
    work = nullptr;  // its captures go before the thread waits again
    lock.lock();
  }
}

}  // namespace pelaso::platform
