// The live feeds' clock for back-off tests: the shared WaitRecorder behind live::FeedClock. Each
// feed thread's first `passes` waits return at once; later ones hold until the feed is stopped,
// which freezes the loop where the test can look at it.
#pragma once

#include "live/feed_clock.h"
#include "tests/support/wait_recorder.h"

namespace pelaso::test {

class VirtualClock final : public live::FeedClock, public WaitRecorder {
 public:
  explicit VirtualClock(std::size_t passes) : WaitRecorder(passes) {}

  bool wait(std::chrono::milliseconds delay, std::stop_token stop) override {
    return WaitRecorder::wait(delay, stop);
  }
};

}  // namespace pelaso::test
