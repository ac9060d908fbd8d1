// Records the events that the live feeds emit, for assertions and for polls with a limit.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "live/feed_loop.h"

namespace pelaso::test {

// Generous: reached only when something is broken.
inline constexpr std::chrono::milliseconds kPatience{std::chrono::seconds(20)};

struct Event {
  std::string name;
  std::string payload;
  bool operator==(const Event&) const = default;
};

class EventLog {
 public:
  // A sink that records into this log; the log must outlive the feeds.
  live::EventSink sink();

  std::vector<Event> all() const;
  std::vector<Event> named(const std::string& name) const;
  // Polls until `done` holds for the recorded events; false after `limit`.
  bool waitUntil(const std::function<bool(const std::vector<Event>&)>& done,
                 std::chrono::milliseconds limit = kPatience) const;
  // Until `count` events with this name were recorded.
  bool waitForCount(const std::string& name, std::size_t count,
                    std::chrono::milliseconds limit = kPatience) const;

 private:
  mutable std::mutex mu_;
  mutable std::condition_variable changed_;
  std::vector<Event> events_;
};

// Polls `done` every few milliseconds; false after `limit`.
bool eventually(const std::function<bool()>& done, std::chrono::milliseconds limit = kPatience);

}  // namespace pelaso::test
