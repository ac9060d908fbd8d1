#include "platform/worker_set.h"

namespace pelaso::platform {

WorkerSet::~WorkerSet() {
  std::list<std::jthread> running;
  {
    std::lock_guard lock(mu_);
    running.swap(running_);
  }
  running.clear();  // joins outside the lock: a finishing worker takes it once more
}

void WorkerSet::spawn(std::function<void()> work) {
  std::lock_guard lock(mu_);
  for (const auto& id : finished_) {
    running_.remove_if([&](const std::jthread& t) { return t.get_id() == id; });
  }
  finished_.clear();
  running_.emplace_back([this, work = std::move(work)] {
    work();
    std::lock_guard lock(mu_);
    finished_.push_back(std::this_thread::get_id());
  });
}

}  // namespace pelaso::platform
