/*
 * Logs each delay under the calling thread's id; one mutex guards the log and the order of first
 * waits, so both can be read while feeds block.
 */
#include "tests/live/support/virtual_clock.h"

namespace pelaso::test {

bool VirtualClock::wait(std::chrono::milliseconds delay, std::stop_token stop) {
  std::unique_lock lock(mu_);
  const auto self = std::this_thread::get_id();
  if (!waits_.contains(self)) order_.push_back(self);
  Waits& mine = waits_[self];
  mine.push_back(delay);
  // The new delay is already counted: with passes_ at 2, the third call blocks.
  if (mine.size() <= passes_) return !stop.stop_requested();
  // Nothing notifies this, so a stop request alone ends the wait, which releases mu_ meanwhile.
  std::condition_variable_any never;
  never.wait(lock, stop, [] { return false; });
  return false;
}

std::vector<VirtualClock::Waits> VirtualClock::waitsPerThread() const {
  std::lock_guard lock(mu_);
  std::vector<Waits> out;
  for (const auto& id : order_) out.push_back(waits_.at(id));
  return out;
}

std::size_t VirtualClock::totalWaits() const {
  std::lock_guard lock(mu_);
  std::size_t total = 0;
  for (const auto& [id, waits] : waits_) total += waits.size();
  return total;
}

}  // namespace pelaso::test
