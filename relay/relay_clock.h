// The relay's waits (back-off, the supervisor's listing interval), behind a seam so tests run
// them on a clock of their own.
#pragma once

// clang-format off
#include <utility>  // before the Asio awaitable headers: Boost 1.74 needs it there
// clang-format on

#include <boost/asio/awaitable.hpp>
#include <chrono>
#include <stop_token>

namespace pelaso::relay {

class RelayClock {
 public:
  virtual ~RelayClock() = default;
  // Suspends the calling coroutine (which runs on a strand) for `delay`. True when the delay
  // passed, false as soon as `stop` is requested (also when it already was).
  virtual boost::asio::awaitable<bool> wait(std::chrono::milliseconds delay,
                                            std::stop_token stop) = 0;
};

// Real time.
class SteadyRelayClock final : public RelayClock {
 public:
  boost::asio::awaitable<bool> wait(std::chrono::milliseconds delay, std::stop_token stop) override;
};

}  // namespace pelaso::relay
