// Threads for long-running requests (a streamed media answer can take minutes): one per request,
// finished ones reaped on the next spawn, the rest joined when the set goes away.
#pragma once

#include <functional>
#include <list>
#include <mutex>
#include <thread>

namespace pelaso::platform {

class WorkerSet {
 public:
  WorkerSet() = default;
  ~WorkerSet();
  WorkerSet(const WorkerSet&) = delete;
  WorkerSet& operator=(const WorkerSet&) = delete;

  // Thread-safe.
  void spawn(std::function<void()> work);

 private:
  std::mutex mu_;
  std::list<std::jthread> running_;
  std::list<std::thread::id> finished_;
};

}  // namespace pelaso::platform
