// Waiting for a condition: checks it every few milliseconds and returns as soon as it holds.
#pragma once

#include <chrono>
#include <thread>

namespace pelaso::test {

// The generous upper limit of every wait in these tests; most conditions hold within a second.
inline constexpr std::chrono::seconds kWaitLimit{20};

// True once `condition` holds; false when `limit` passes first.
template <typename Condition>
bool pollUntil(Condition condition, std::chrono::milliseconds limit = kWaitLimit,
               std::chrono::milliseconds interval = std::chrono::milliseconds(20)) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (true) {
    if (condition()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(interval);
  }
}

}  // namespace pelaso::test
