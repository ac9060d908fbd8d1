// The relay's clock for tests: the shared WaitRecorder behind relay::RelayClock. The first
// `passes` waits other than the listing interval (300 s), of all the relay's threads together,
// return at once; every later wait lasts until the test releases waits of its length or the
// waiting loop is stopped.
#pragma once

#include <chrono>

#include "relay/relay_clock.h"
#include "tests/support/wait_recorder.h"

namespace pelaso::test {

class ManualClock final : public relay::RelayClock, public WaitRecorder {
 public:
  explicit ManualClock(std::size_t passes = 0)
      : WaitRecorder(WaitRules{
            .passes = passes, .passesPerThread = false, .alwaysHeld = std::chrono::seconds(300)}) {}

  boost::asio::awaitable<bool> wait(std::chrono::milliseconds delay, std::stop_token stop) override;
};

}  // namespace pelaso::test
