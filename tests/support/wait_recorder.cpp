#include "tests/support/wait_recorder.h"

namespace pelaso::test {

bool WaitRecorder::wait(std::chrono::milliseconds delay, std::stop_token stop) {
  std::unique_lock lock(mu_);
  const auto self = std::this_thread::get_id();
  if (!perThread_.contains(self)) order_.push_back(self);
  Waits& mine = perThread_[self];
  mine.push_back(delay);
  all_.push_back(delay);
  changed_.notify_all();
  if (mine.size() <= passes_) return !stop.stop_requested();
  const std::size_t hold = ++held_;
  changed_.wait(lock, stop, [&] { return released_ >= hold; });
  return !stop.stop_requested();
}

void WaitRecorder::release() {
  std::lock_guard lock(mu_);
  ++released_;
  changed_.notify_all();
}

bool WaitRecorder::waitForWaits(std::size_t n, std::chrono::milliseconds limit) {
  std::unique_lock lock(mu_);
  return changed_.wait_for(lock, limit, [&] { return all_.size() >= n; });
}

WaitRecorder::Waits WaitRecorder::waits() const {
  std::lock_guard lock(mu_);
  return all_;
}

std::vector<WaitRecorder::Waits> WaitRecorder::waitsPerThread() const {
  std::lock_guard lock(mu_);
  std::vector<Waits> out;
  for (const auto& id : order_) out.push_back(perThread_.at(id));
  return out;
}

std::size_t WaitRecorder::totalWaits() const {
  std::lock_guard lock(mu_);
  return all_.size();
}

}  // namespace pelaso::test
