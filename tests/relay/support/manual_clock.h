// A relay clock for tests: records every wait instead of sleeping. The first `passes` waits
// other than the listing interval (300 s) return at once; every later wait lasts until the test
// releases waits of its length or the waiting loop is stopped.
#pragma once

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <vector>

#include "relay/relay_clock.h"

namespace pelaso::test {

class ManualClock final : public relay::RelayClock {
 public:
  explicit ManualClock(std::size_t passes = 0) : passes_(passes) {}

  boost::asio::awaitable<bool> wait(std::chrono::milliseconds delay, std::stop_token stop) override;

  // Every wait so far, in the order they began.
  std::vector<std::chrono::milliseconds> waits() const;
  // Waits of this length in progress.
  std::size_t waiting(std::chrono::milliseconds delay) const;
  // Ends every wait of this length in progress as if its time had passed; returns how many.
  std::size_t release(std::chrono::milliseconds delay);

  struct Held;

 private:
  mutable std::mutex mu_;
  std::size_t passes_;
  std::vector<std::chrono::milliseconds> waits_;
  std::vector<std::shared_ptr<Held>> held_;
};

}  // namespace pelaso::test
