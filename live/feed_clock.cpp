#include "live/feed_clock.h"

#include <condition_variable>
#include <mutex>

namespace pelaso::live {

bool SteadyFeedClock::wait(std::chrono::milliseconds delay, std::stop_token stop) {
  std::mutex mu;
  std::condition_variable_any woken;
  std::unique_lock lock(mu);
  // Nothing notifies but the stop request, so this returns on stop or when the delay is over.
  woken.wait_for(lock, stop, delay, [] { return false; });
  return !stop.stop_requested();
}

}  // namespace pelaso::live
