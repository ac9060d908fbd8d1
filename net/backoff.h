// The pause between attempts of one feed: 1, 2, 4, 8, 16, 30, 30, ... seconds while attempts
// fail, and 1 second after a connection that had opened (after which it doubles again).
#pragma once

#include <algorithm>
#include <chrono>

namespace pelaso::net {

class Backoff {
 public:
  static constexpr std::chrono::milliseconds kFirst{std::chrono::seconds(1)};
  static constexpr std::chrono::milliseconds kLongest{std::chrono::seconds(30)};

  // The wait before the next attempt. connected: the attempt that just ended had opened.
  std::chrono::milliseconds next(bool connected) {
    const auto wait = connected ? kFirst : delay_;
    delay_ = std::min(wait * 2, kLongest);
    return wait;
  }

 private:
  std::chrono::milliseconds delay_ = kFirst;
};

}  // namespace pelaso::net
