// The waits between feed attempts, behind a seam so tests can run the back-off on a virtual clock.
#pragma once

#include <chrono>
#include <stop_token>

namespace pelaso::live {

class FeedClock {
 public:
  virtual ~FeedClock() = default;
  // Blocks for `delay` or until `stop` is requested, whichever comes first. True when the whole
  // delay passed, false when stopped. Called on a feed thread.
  virtual bool wait(std::chrono::milliseconds delay, std::stop_token stop) = 0;
};

// Real time.
class SteadyFeedClock final : public FeedClock {
 public:
  bool wait(std::chrono::milliseconds delay, std::stop_token stop) override;
};

}  // namespace pelaso::live
