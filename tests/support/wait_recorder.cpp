/*
 * Replaces the sleeping of a loop under test: each wait is recorded, then either passes at once or
 * becomes a numbered Hold. wait() and hold() both enter through begin(); wait() blocks on the
 * condition variable, while hold() hands the Hold back for the caller to finish with end(). One
 * mutex guards all the state, and begin(), isReleased() and wakeReleased() expect it to be locked
 * already.
 */
#include "tests/support/wait_recorder.h"

#include <algorithm>
#include <utility>

namespace pelaso::test {

struct WaitRecorder::Hold {
  std::chrono::milliseconds delay;
  std::size_t number;
  std::function<void()> wake;
  bool released = false;  // by release(delay)
  bool woken = false;
};

std::shared_ptr<WaitRecorder::Hold> WaitRecorder::begin(std::chrono::milliseconds delay,
                                                        std::function<void()> wake) {
  const auto self = std::this_thread::get_id();
  // Must come before the next line, whose operator[] creates the entry this test looks for.
  if (!perThread_.contains(self)) order_.push_back(self);
  perThread_[self].push_back(delay);
  all_.push_back(delay);
  changed_.notify_all();
  // An always-held length neither passes nor uses up a pass. With passes 2 and alwaysHeld 30 s,
  // waits of 1, 30, 1 and 1 s pass, hold, pass and hold.
  if (rules_.alwaysHeld.count() == 0 || delay != rules_.alwaysHeld) {
    std::size_t& passed = rules_.passesPerThread ? passedPerThread_[self] : passed_;
    if (passed < rules_.passes) {
      ++passed;
      return nullptr;
    }
  }
  auto hold =
      std::make_shared<Hold>(Hold{.delay = delay, .number = ++holds_, .wake = std::move(wake)});
  held_.push_back(hold);
  wakeReleased();  // a release() given before this wait began
  return hold;
}

bool WaitRecorder::isReleased(const Hold& hold) const {
  // Numbers start at 1, so after two release() calls holds 1 and 2 are released and 3 still waits.
  return hold.released || hold.number <= released_;
}

void WaitRecorder::wakeReleased() {
  for (const auto& hold : held_) {
    // A released hold stays in held_ until its waiter removes it; woken keeps its wake from
    // running twice.
    if (hold->woken || !isReleased(*hold)) continue;
    hold->woken = true;
    if (hold->wake) hold->wake();
  }
  changed_.notify_all();
}

bool WaitRecorder::wait(std::chrono::milliseconds delay, std::stop_token stop) {
  std::unique_lock lock(mu_);
  const auto hold = begin(delay, nullptr);
  if (!hold) return !stop.stop_requested();
  changed_.wait(lock, stop, [&] { return isReleased(*hold); });
  std::erase(held_, hold);
  // A stop wins even when the hold was released as well.
  return !stop.stop_requested();
}

std::shared_ptr<WaitRecorder::Hold> WaitRecorder::hold(std::chrono::milliseconds delay,
                                                       std::function<void()> wake) {
  std::lock_guard lock(mu_);
  return begin(delay, std::move(wake));
}

bool WaitRecorder::end(const std::shared_ptr<Hold>& hold) {
  std::lock_guard lock(mu_);
  std::erase(held_, hold);
  // The caller's pointer keeps the hold alive after the erase. False means it ended unreleased.
  return isReleased(*hold);
}

void WaitRecorder::release() {
  std::lock_guard lock(mu_);
  // Counted even with nothing held, so the next hold to get that number is released as it begins.
  ++released_;
  wakeReleased();
}

std::size_t WaitRecorder::release(std::chrono::milliseconds delay) {
  std::lock_guard lock(mu_);
  std::size_t count = 0;
  for (const auto& hold : held_) {
    // Skips holds already released but not yet removed, so they are not counted again.
    if (hold->delay != delay || isReleased(*hold)) continue;
    hold->released = true;
    ++count;
  }
  wakeReleased();
  return count;
}

std::size_t WaitRecorder::waiting(std::chrono::milliseconds delay) const {
  std::lock_guard lock(mu_);
  return static_cast<std::size_t>(std::count_if(held_.begin(), held_.end(), [&](const auto& hold) {
    return hold->delay == delay && !isReleased(*hold);
  }));
}

bool WaitRecorder::waitForWaits(std::size_t n, std::chrono::milliseconds limit) {
  std::unique_lock lock(mu_);
  // Counts waits that passed at once too; begin() notifies for each.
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
